#pragma once
// The users of a run and the byte figure of all counted entries. Users are
// found through a hashed index, so crediting costs the same with 10^5 users
// as with 10; the table keeps first-seen order until it is ranked.
//
// While entries are credited each user is one record in a single arena: its
// figures, then its name, side by side, so that finding a user and adding to
// its figures touches the index slot and one record, and no name lives on
// the heap of its own. Each slot holds a tag of the name's hash beside the
// record's place, so a probe that meets another user's slot is passed over
// without reading that user's record. rankusers then makes the plain
// records the bulletins are written from.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tally/userrec.h"

struct usertable {
  std::vector<userrec> entries;         // rank order, made by rankusers
  std::uint64_t grandtotal = 0;         // the sum of every user's bytes
  bool toolarge = false;                // a sum would have passed 2^64 - 1: no figure is sure
  std::vector<std::uint64_t> records;   // each user: bytes, count, name size, the name
  std::vector<std::size_t> starts;      // where each user's record starts, first-seen order
  std::vector<std::uint64_t> slots;     // open-addressing index: tag, record start + 1; 0 empty
};

/// The hash the table finds name by.
std::uint64_t userhash(std::string_view name);
/// Starts fetching the index slot of the user whose hash is given, for a
/// credit a few lines later; changes nothing.
void fetchuserslot(const usertable& table, std::uint64_t hash);
/// Starts fetching the record that the user's slot leads to, once the slot
/// itself has come; changes nothing.
void fetchuserrecord(const usertable& table, std::uint64_t hash);
/// Credits one counted entry of length bytes to the user called name
/// (compared exactly, below 4 GiB), whose userhash is hash, adding the user
/// after the others when new; toolarge is set once grandtotal (and so a
/// user's bytes) would pass 2^64 - 1. Returns the user's place in
/// first-seen order.
std::uint32_t credituser(usertable& table, std::string_view name, std::uint64_t hash,
                         std::uint64_t length);
/// The same, hashing name itself.
std::uint32_t credituser(usertable& table, std::string_view name, std::uint64_t length);
/// Adds length bytes to the user at place in first-seen order and to
/// grandtotal, for an entry credited before its length was known; toolarge
/// as for credituser.
void addlength(usertable& table, std::uint32_t place, std::uint64_t length);
/// How many users have been credited and not yet ranked.
std::size_t usercount(const usertable& table);
/// The users credited so far, in first-seen order (empty once ranked).
std::vector<userrec> listusers(const usertable& table);
/// Puts the users into entries in rank order: largest bytes first, equal
/// bytes in first-seen order. The records and the index are dropped;
/// credituser is not called after this.
void rankusers(usertable& table);
