#pragma once
// A user's figures as tests compare them, and other small views of a run.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tally/usertable.h"

struct tally {
  std::string name;
  std::uint64_t count;
  std::uint64_t bytes;
  bool operator==(const tally&) const = default;
};

std::ostream& operator<<(std::ostream& out, const tally& t);

/// The table's users, in its order, as name, count and bytes.
std::vector<tally> tallies(const usertable& table);

/// How many file handles this process has open.
int openhandles();
