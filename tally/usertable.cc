#include "tally/usertable.h"

#include <cstring>
#include <utility>

#include "tally/hashname.h"

namespace {

// A record is three words (bytes, count, then the place in first-seen
// order above the name's size) and the name's bytes, padded to a word.
constexpr std::size_t headerwords = 3;
// A slot holds the top 24 bits of the hash above the record's start + 1.
constexpr int tagshift = 40;
constexpr std::uint64_t startmask = (std::uint64_t{1} << tagshift) - 1;

std::size_t namesize(const std::uint64_t* record) { return record[2] & 0xFFFFFFFFu; }

std::string_view nameof(const std::uint64_t* record) {
  return {reinterpret_cast<const char*>(record + headerwords), namesize(record)};
}

bool samename(const std::uint64_t* record, std::string_view name) {
  if (namesize(record) != name.size()) return false;
  // An empty view may have no data at all, which memcmp must not be given.
  return name.empty() || std::memcmp(record + headerwords, name.data(), name.size()) == 0;
}

// Puts the record that starts at start into the first empty slot from the
// hash's own.
void placeslot(usertable& table, std::uint64_t hash, std::size_t start) {
  std::size_t mask = table.slots.size() - 1;
  std::size_t slot = hash & mask;
  while (table.slots[slot] != 0) slot = (slot + 1) & mask;
  table.slots[slot] = (hash >> tagshift << tagshift) | (start + 1);
}

// Makes the index twice its size (1024 slots at first), kept at most half
// full so probes stay short. The hashes are not kept: each name is hashed
// again, which over the whole run costs about two hashes a user.
void growindex(usertable& table) {
  table.slots.assign(table.slots.empty() ? 1024 : table.slots.size() * 2, 0);
  for (std::size_t start : table.starts) {
    placeslot(table, hashname(nameof(table.records.data() + start)), start);
  }
}

// Adds a record for name with no figures yet; returns where it starts.
std::size_t addrecord(usertable& table, std::string_view name) {
  std::size_t start = table.records.size();
  std::uint64_t place = table.starts.size();
  table.records.resize(start + headerwords + (name.size() + 7) / 8, 0);
  std::uint64_t* record = table.records.data() + start;
  record[2] = place << 32 | name.size();
  if (!name.empty()) std::memcpy(record + headerwords, name.data(), name.size());
  table.starts.push_back(start);
  return start;
}

}  // namespace

std::uint32_t credituser(usertable& table, std::string_view name, std::uint32_t length) {
  if ((table.starts.size() + 1) * 2 > table.slots.size()) growindex(table);
  std::uint64_t hash = hashname(name);
  std::uint64_t tag = hash >> tagshift << tagshift;
  std::size_t mask = table.slots.size() - 1;
  std::uint64_t* record = nullptr;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    std::uint64_t held = table.slots[slot];
    if (held == 0) {
      std::size_t start = addrecord(table, name);
      table.slots[slot] = tag | (start + 1);
      record = table.records.data() + start;
      break;
    }
    if ((held & ~startmask) != tag) continue;
    std::uint64_t* candidate = table.records.data() + ((held & startmask) - 1);
    if (samename(candidate, name)) {
      record = candidate;
      break;
    }
  }
  record[0] += length;
  record[1] += 1;
  table.grandtotal += length;  // unsigned: wraps modulo 2^32
  return static_cast<std::uint32_t>(record[2] >> 32);
}

void addlength(usertable& table, std::uint32_t place, std::uint32_t length) {
  table.records[table.starts[place]] += length;  // in any order: the sums wrap alike
  table.grandtotal += length;
}

std::size_t usercount(const usertable& table) { return table.starts.size(); }

std::vector<userrec> listusers(const usertable& table) {
  using figure = decltype(userrec::bytes);
  using tally = decltype(userrec::count);
  std::vector<userrec> users;
  users.reserve(table.starts.size());
  for (std::size_t start : table.starts) {
    const std::uint64_t* record = table.records.data() + start;
    userrec& user = users.emplace_back();
    user.bytes = static_cast<figure>(record[0]);  // the figures wrap at their width
    user.count = static_cast<tally>(record[1]);
    user.name.assign(nameof(record));
  }
  return users;
}

void rankusers(usertable& table) {
  if (!table.starts.empty()) table.entries = listusers(table);
  table.records = {};
  table.starts = {};
  table.slots = {};
  // Equal bytes keep first-seen order, so reruns on the same log give the
  // same bulletins: a stable radix sort of the places by their bytes,
  // inverted so that more comes first, a byte at a time from the lowest;
  // a byte that all users share is passed over. At 10^5 users this and
  // one move of each user take a fraction of a stable sort of the users.
  using figure = decltype(userrec::bytes);
  struct rankkey {
    figure inverted;
    std::uint32_t place;
  };
  std::size_t count = table.entries.size();
  std::vector<rankkey> keys(count), sorted(count);
  for (std::size_t place = 0; place < count; ++place) {
    keys[place] = {static_cast<figure>(~table.entries[place].bytes),
                   static_cast<std::uint32_t>(place)};
  }
  for (unsigned shift = 0; shift < sizeof(figure) * 8; shift += 8) {
    std::size_t starts[257] = {};
    for (const rankkey& key : keys) ++starts[(key.inverted >> shift & 0xFF) + 1];
    bool shared = false;
    for (int digit = 0; digit < 256; ++digit) shared = shared || starts[digit + 1] == count;
    if (shared) continue;
    for (int digit = 0; digit < 256; ++digit) starts[digit + 1] += starts[digit];
    for (const rankkey& key : keys) sorted[starts[key.inverted >> shift & 0xFF]++] = key;
    keys.swap(sorted);
  }
  std::vector<userrec> ranked;
  ranked.reserve(count);
  for (const rankkey& key : keys) ranked.push_back(std::move(table.entries[key.place]));
  table.entries = std::move(ranked);
}
