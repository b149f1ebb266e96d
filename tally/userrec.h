#pragma once
// One user's tally.

#include <cstdint>
#include <string>

struct userrec {
  std::uint32_t count = 0;  // counted log entries, modulo 2^32
  std::uint32_t bytes = 0;  // sum of their files' lengths, modulo 2^32
  std::string name;         // exactly as written in the log
};
