#pragma once
// User bases of the three packages built byte by byte from their layouts,
// a record at a time, for the tests of the readers and of whole runs.

#include <cstdint>
#include <string>
#include <string_view>

/// A user as a test sets one down: the fields every layout has.
struct testuser {
  std::string name;  // the alias, handle or stored name, as it is stored
  int level = 0;
  std::uint32_t flags = 0;  // misc, Mystic's or WWIV's inactive flags
  std::string realname = "A. Realname";
};

/// A slot of Synchronet's user.tab (3.20 on) for user number: 1000 bytes,
/// the fields separated and padded by TABs, ended by LF.
std::string synchronettabslot(std::uint64_t number, const testuser& user);
/// A record of Synchronet's user.dat (3.19 and before): 834 bytes, the
/// fields padded with ETX, ended by CR LF.
std::string synchronetdatrecord(const testuser& user);

/// Where a Mystic layout puts the handle, the real name and the level.
enum class mysticversion { older, current };
/// A record of Mystic's users.dat: 1536 bytes, strings as a length byte and
/// the text; leftover, when given, stands after each string's text as what
/// an older, longer value left there. Where the other layout puts its
/// handle stands what this one holds there, no handle.
std::string mysticrecord(mysticversion version, const testuser& user,
                         std::string_view leftover = {});

/// A record of WWIV's user.lst: 1024 bytes, the name NUL-ended at 0.
std::string wwivrecord(const testuser& user);
