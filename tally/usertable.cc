#include "tally/usertable.h"

#include <algorithm>

#include "tally/hashname.h"

std::uint32_t credituser(usertable& table, std::string_view name, std::uint32_t length) {
  if ((table.entries.size() + 1) * 2 > table.slots.size()) growhashindex(table.slots, table.hashes);
  std::uint64_t hash = hashname(name);
  std::size_t mask = table.slots.size() - 1;
  std::size_t slot = hash & mask;
  for (; table.slots[slot] != 0; slot = (slot + 1) & mask) {
    std::size_t entry = table.slots[slot] - 1;
    if (table.hashes[entry] == hash && table.entries[entry].name == name) break;
  }
  if (table.slots[slot] == 0) {
    table.slots[slot] = static_cast<std::uint32_t>(table.entries.size() + 1);
    table.hashes.push_back(hash);
    table.entries.emplace_back().name.assign(name);
  }
  std::uint32_t place = table.slots[slot] - 1;
  userrec& user = table.entries[place];
  user.count += 1;
  user.bytes += length;  // unsigned: wraps modulo 2^32
  table.grandtotal += length;
  return place;
}

void addlength(usertable& table, std::uint32_t place, std::uint32_t length) {
  table.entries[place].bytes += length;  // modulo 2^32, in any order
  table.grandtotal += length;
}

void rankusers(usertable& table) {
  // Equal bytes keep first-seen order, so reruns on the same log give the
  // same bulletins. Each user's key is its bytes, inverted so that more
  // comes first, above its place; a stable radix sort on the bytes, a byte
  // at a time, keeps the places of equal bytes in order. At 10^5 users
  // this and one move of each user take a fraction of a stable sort of the
  // users themselves.
  std::size_t count = table.entries.size();
  std::vector<std::uint64_t> keys(count), sorted(count);
  for (std::size_t place = 0; place < count; ++place) {
    keys[place] = std::uint64_t{~table.entries[place].bytes} << 32 | place;
  }
  for (int shift = 32; shift < 64; shift += 8) {
    std::size_t starts[257] = {};
    for (std::uint64_t key : keys) ++starts[(key >> shift & 0xFF) + 1];
    for (int digit = 0; digit < 256; ++digit) starts[digit + 1] += starts[digit];
    for (std::uint64_t key : keys) sorted[starts[key >> shift & 0xFF]++] = key;
    keys.swap(sorted);
  }
  std::vector<userrec> ranked;
  ranked.reserve(count);
  for (std::uint64_t key : keys) ranked.push_back(std::move(table.entries[key & 0xFFFFFFFFu]));
  table.entries = std::move(ranked);
  table.slots.clear();
  table.hashes.clear();
}
