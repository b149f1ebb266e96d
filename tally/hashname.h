#pragma once
// The hash of a name for the tables that find names by their bytes (users,
// file names): fast on the short names a log holds, every byte counted; and
// the open-addressing index both tables keep over their hashes.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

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

/// Makes slots an index of twice its size (1024 at first) over the entries
/// whose hashes are given, in order: each slot holds an entry's number + 1,
/// 0 when empty. Kept at most half full, probes stay short.
template <typename hashtype>
void growhashindex(std::vector<std::uint32_t>& slots, const std::vector<hashtype>& hashes) {
  std::size_t size = slots.empty() ? 1024 : slots.size() * 2;
  slots.assign(size, 0);
  std::size_t mask = size - 1;
  for (std::size_t entry = 0; entry < hashes.size(); ++entry) {
    std::size_t slot = static_cast<std::size_t>(hashes[entry]) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = static_cast<std::uint32_t>(entry + 1);
  }
}
