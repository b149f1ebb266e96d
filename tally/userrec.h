#pragma once
// One user's tally.

#include <cstdint>
#include <string>

struct userrec {
  std::uint64_t count = 0;  // counted log entries
  std::uint64_t bytes = 0;  // sum of their files' lengths
  std::string name;         // exactly as written in the log
};
