#pragma once
// The hash of a name for the tables that find names by their bytes (users,
// file names): fast on the short names a log holds, every byte counted.
// Each table keeps its own index over it: the name table a plain one
// (nametable.cc), the user table one with a tag of the hash in each slot
// beside the user's record (usertable.h).

#include <cstdint>
#include <cstring>
#include <string_view>

/// A 64-bit hash of the bytes of name; equal names hash equal.
inline std::uint64_t hashname(std::string_view name) {
  std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ name.size();
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + i, 8);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  }
  std::uint64_t tail = 0;
  // An empty view may have no data at all, which memcpy must not be given.
  if (i < name.size()) std::memcpy(&tail, name.data() + i, name.size() - i);
  hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ull;
  hash ^= hash >> 29;
  hash *= 0x94D049BB133111EBull;
  return hash ^ (hash >> 32);
}
