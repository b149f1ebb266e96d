#include "tally/usertable.h"

#include <algorithm>

#include "tally/hashname.h"

std::uint32_t credituser(usertable& table, std::string_view name, std::uint64_t length) {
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
  user.bytes += length;
  table.grandtotal += length;
  return place;
}

void addlength(usertable& table, std::uint32_t place, std::uint64_t length) {
  table.entries[place].bytes += length;  // in any order
  table.grandtotal += length;
}

void rankusers(usertable& table) {
  // Equal bytes keep first-seen order, so reruns on the same log give the
  // same bulletins. Each user's key is its bytes, inverted so that more
  // comes first, beside its place; a stable radix sort on the key, a byte
  // at a time from the lowest, keeps the places of equal bytes in order.
  // A byte in which every key is alike (the high ones, as a rule) needs no
  // pass. At 10^5 users this and one move of each user take a fraction of
  // a stable sort of the users themselves.
  struct rankkey {
    std::uint64_t inverted;
    std::uint32_t place;
  };
  std::size_t count = table.entries.size();
  std::vector<rankkey> keys(count), sorted(count);
  std::uint64_t differing = 0;  // the bits in which some keys differ
  for (std::size_t place = 0; place < count; ++place) {
    keys[place] = {~table.entries[place].bytes, static_cast<std::uint32_t>(place)};
    differing |= keys[place].inverted ^ keys[0].inverted;
  }
  for (int shift = 0; shift < 64; shift += 8) {
    if ((differing >> shift & 0xFF) == 0) continue;
    std::size_t starts[257] = {};
    for (const rankkey& key : keys) ++starts[(key.inverted >> shift & 0xFF) + 1];
    for (int digit = 0; digit < 256; ++digit) starts[digit + 1] += starts[digit];
    for (const rankkey& key : keys) sorted[starts[key.inverted >> shift & 0xFF]++] = key;
    keys.swap(sorted);
  }
  std::vector<userrec> ranked;
  ranked.reserve(count);
  for (const rankkey& key : keys) ranked.push_back(std::move(table.entries[key.place]));
  table.entries = std::move(ranked);
  table.slots.clear();
  table.hashes.clear();
}
