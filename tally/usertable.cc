#include "tally/usertable.h"

#include <algorithm>
#include <bit>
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

// The slot a hash starts probing at in an index of 2^bits slots: the top
// bits of the hash, the same bits the tag keeps, so that the index can be
// rebuilt from the tags alone.
std::size_t homeslot(std::uint64_t hash, int bits) {
  return static_cast<std::size_t>(hash >> (64 - bits));
}

int indexbits(const usertable& table) { return std::countr_zero(table.slots.size()); }

// Puts the slot's content held into the first empty slot from home.
void placeslot(usertable& table, std::size_t home, std::uint64_t held) {
  std::size_t mask = table.slots.size() - 1;
  std::size_t slot = home;
  while (table.slots[slot] != 0) slot = (slot + 1) & mask;
  table.slots[slot] = held;
}

// Makes the index twice its size (1024 slots at first), kept at most half
// full so probes stay short. Up to 2^24 slots each slot's tag gives its new
// place, and walking the old index in order writes the new one nearly in
// order too, which at 10^5 users costs a fraction of placing every user
// anew; past that each name is hashed again.
void growindex(usertable& table) {
  std::vector<std::uint64_t> old(table.slots.empty() ? 1024 : table.slots.size() * 2, 0);
  old.swap(table.slots);  // old is now the index as it was
  int bits = indexbits(table);
  for (std::uint64_t held : old) {
    if (held == 0) continue;
    std::uint64_t hash = held;
    if (bits > 64 - tagshift) {
      hash = hashname(nameof(table.records.data() + ((held & startmask) - 1)));
    }
    placeslot(table, homeslot(hash, bits), held);
  }
}

// Adds a record for name with no figures yet; returns where it starts.
std::size_t addrecord(usertable& table, std::string_view name) {
  // Room for the records of some 10^5 users is asked for at once: the
  // system hands out pages only as records fill them, so a small run pays
  // nothing for it, and a large one is not copied and faulted in again
  // from one doubled arena to the next.
  if (table.records.capacity() == 0) table.records.reserve(std::size_t{1} << 19);
  if (table.starts.capacity() == 0) table.starts.reserve(std::size_t{1} << 17);
  std::size_t start = table.records.size();
  std::uint64_t place = table.starts.size();
  table.records.resize(start + headerwords + (name.size() + 7) / 8, 0);
  std::uint64_t* record = table.records.data() + start;
  record[2] = place << 32 | name.size();
  if (!name.empty()) std::memcpy(record + headerwords, name.data(), name.size());
  table.starts.push_back(start);
  return start;
}

// No user's bytes exceed the grand total, so its sum alone tells when a
// figure would pass 2^64 - 1.
void addtototal(usertable& table, std::uint64_t length) {
  if (__builtin_add_overflow(table.grandtotal, length, &table.grandtotal)) table.toolarge = true;
}

}  // namespace

std::uint64_t userhash(std::string_view name) { return hashname(name); }

// A user is found within a few slots of its own: the probes that fetching
// ahead follows, as far as the next cache line of slots.
constexpr std::size_t fetchedprobes = 8;

void fetchuserslot(const usertable& table, std::uint64_t hash) {
  if (table.slots.empty()) return;
  std::size_t home = homeslot(hash, indexbits(table));
  __builtin_prefetch(table.slots.data() + home);
  std::size_t last = std::min(home + fetchedprobes - 1, table.slots.size() - 1);
  __builtin_prefetch(table.slots.data() + last);
}

void fetchuserrecord(const usertable& table, std::uint64_t hash) {
  if (table.slots.empty()) return;
  std::size_t mask = table.slots.size() - 1;
  std::size_t home = homeslot(hash, indexbits(table));
  std::uint64_t tag = hash >> tagshift << tagshift;
  for (std::size_t probe = 0; probe < fetchedprobes; ++probe) {
    std::uint64_t held = table.slots[(home + probe) & mask];
    if (held == 0) return;  // a new user: nothing to fetch
    if ((held & ~startmask) != tag) continue;
    // A record of a name up to 40 bytes may cross into the next cache line.
    const std::uint64_t* record = table.records.data() + ((held & startmask) - 1);
    __builtin_prefetch(record);
    __builtin_prefetch(record + 7);
    return;
  }
}

std::uint32_t credituser(usertable& table, std::string_view name, std::uint64_t length) {
  return credituser(table, name, hashname(name), length);
}

std::uint32_t credituser(usertable& table, std::string_view name, std::uint64_t hash,
                         std::uint64_t length) {
  if ((table.starts.size() + 1) * 2 > table.slots.size()) growindex(table);
  std::uint64_t tag = hash >> tagshift << tagshift;
  std::size_t mask = table.slots.size() - 1;
  std::uint64_t* record = nullptr;
  for (std::size_t slot = homeslot(hash, indexbits(table));; slot = (slot + 1) & mask) {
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
  addtototal(table, length);
  return static_cast<std::uint32_t>(record[2] >> 32);
}

void addlength(usertable& table, std::uint32_t place, std::uint64_t length) {
  table.records[table.starts[place]] += length;  // in any order
  addtototal(table, length);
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
    user.bytes = static_cast<figure>(record[0]);
    user.count = static_cast<tally>(record[1]);
    user.name.assign(nameof(record));
  }
  return users;
}

namespace {

// What is ranked: a user's bytes, inverted so that more comes first, and
// what finds the user again (its place, or where its record starts), which
// grows with first-seen order.
struct rankkey {
  decltype(userrec::bytes) inverted;
  std::uint64_t which;
};

// Puts keys in rank order: more bytes first, equal bytes in first-seen
// order, so reruns on the same log give the same bulletins. A stable radix
// sort, a byte of the figure at a time from the lowest; a byte that all
// users share is passed over. At 10^5 users this takes a fraction of a
// stable sort of the users themselves.
void rankkeys(std::vector<rankkey>& keys) {
  std::size_t count = keys.size();
  std::vector<rankkey> sorted(count);
  for (unsigned shift = 0; shift < sizeof(rankkey::inverted) * 8; shift += 8) {
    std::size_t starts[257] = {};
    for (const rankkey& key : keys) ++starts[(key.inverted >> shift & 0xFF) + 1];
    bool shared = false;
    for (int digit = 0; digit < 256; ++digit) shared = shared || starts[digit + 1] == count;
    if (shared) continue;
    for (int digit = 0; digit < 256; ++digit) starts[digit + 1] += starts[digit];
    for (const rankkey& key : keys) sorted[starts[key.inverted >> shift & 0xFF]++] = key;
    keys.swap(sorted);
  }
}

}  // namespace

void rankusers(usertable& table) {
  using figure = decltype(userrec::bytes);
  using tally = decltype(userrec::count);
  std::vector<rankkey> keys;
  if (table.starts.empty()) {
    // Users given as entries (or ranked before) are ranked in place.
    keys.reserve(table.entries.size());
    for (std::size_t place = 0; place < table.entries.size(); ++place) {
      keys.push_back({static_cast<figure>(~table.entries[place].bytes), place});
    }
    rankkeys(keys);
    std::vector<userrec> ranked;
    ranked.reserve(keys.size());
    for (const rankkey& key : keys) ranked.push_back(std::move(table.entries[key.which]));
    table.entries = std::move(ranked);
    return;
  }
  // The records are read in order for their keys, then each is made into
  // an entry once, in rank order, fetched a few users ahead: at 10^5 users
  // the records are no longer in any cache.
  const std::uint64_t* records = table.records.data();
  keys.reserve(table.starts.size());
  for (std::size_t start : table.starts) {
    keys.push_back({static_cast<figure>(~records[start]), start});
  }
  rankkeys(keys);
  constexpr std::size_t ahead = 8;
  table.entries.clear();
  table.entries.reserve(keys.size());
  for (std::size_t rank = 0; rank < keys.size(); ++rank) {
    if (rank + ahead < keys.size()) {
      __builtin_prefetch(records + keys[rank + ahead].which);
      __builtin_prefetch(records + keys[rank + ahead].which + 7);
    }
    const std::uint64_t* record = records + keys[rank].which;
    userrec& user = table.entries.emplace_back();
    user.bytes = static_cast<figure>(record[0]);
    user.count = static_cast<tally>(record[1]);
    user.name.assign(nameof(record));
  }
  table.records = {};
  table.starts = {};
  table.slots = {};
}
