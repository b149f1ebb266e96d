#include "tally/usertable.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint64_t hashname(std::string_view name) {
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

// Keeps the index at most half full so probes stay short.
void growindex(usertable& table) {
  std::size_t size = table.slots.empty() ? 1024 : table.slots.size() * 2;
  table.slots.assign(size, 0);
  std::size_t mask = size - 1;
  for (std::size_t entry = 0; entry < table.entries.size(); ++entry) {
    std::size_t slot = table.hashes[entry] & mask;
    while (table.slots[slot] != 0) slot = (slot + 1) & mask;
    table.slots[slot] = static_cast<std::uint32_t>(entry + 1);
  }
}

}  // namespace

void credituser(usertable& table, std::string_view name, std::uint32_t length) {
  if ((table.entries.size() + 1) * 2 > table.slots.size()) growindex(table);
  std::uint64_t hash = hashname(name);
  std::size_t mask = table.slots.size() - 1;
  std::size_t slot = hash & mask;
  userrec* user = nullptr;
  for (; table.slots[slot] != 0; slot = (slot + 1) & mask) {
    std::size_t entry = table.slots[slot] - 1;
    if (table.hashes[entry] == hash && table.entries[entry].name == name) {
      user = &table.entries[entry];
      break;
    }
  }
  if (!user) {
    table.slots[slot] = static_cast<std::uint32_t>(table.entries.size() + 1);
    table.hashes.push_back(hash);
    user = &table.entries.emplace_back();
    user->name.assign(name);
  }
  user->count += 1;
  user->bytes += length;  // unsigned: wraps modulo 2^32
  table.grandtotal += length;
}

void rankusers(usertable& table) {
  // Equal bytes keep first-seen order: a stable sort makes reruns on the
  // same log give the same bulletins.
  std::stable_sort(table.entries.begin(), table.entries.end(),
                   [](const userrec& a, const userrec& b) { return a.bytes > b.bytes; });
  table.slots.clear();
  table.hashes.clear();
}
