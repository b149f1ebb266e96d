#pragma once
// The users of a run and the byte figure of all counted entries. Users are
// found through a hashed index, so crediting costs the same with 10^5 users
// as with 10; the table itself keeps first-seen order until it is ranked.

#include <cstdint>
#include <string_view>
#include <vector>

#include "tally/userrec.h"

struct usertable {
  std::vector<userrec> entries;       // first-seen order, then rank order
  std::uint64_t grandtotal = 0;       // the sum of every user's bytes
  std::vector<std::uint32_t> slots;   // open-addressing index: entry + 1, 0 empty
  std::vector<std::uint64_t> hashes;  // hash of each entry's name
};

/// Credits one counted entry of length bytes to the user called name
/// (compared exactly), adding the user at the end of the table when new.
/// Returns the user's place in entries.
std::uint32_t credituser(usertable& table, std::string_view name, std::uint64_t length);
/// Adds length bytes to the user at place in entries and to grandtotal,
/// for an entry credited before its length was known.
void addlength(usertable& table, std::uint32_t place, std::uint64_t length);
/// Puts the entries in rank order: largest bytes first. The index is
/// dropped; credituser is not called after this.
void rankusers(usertable& table);
