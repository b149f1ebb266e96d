#pragma once
// WWIV's user base, data/user.lst: a record of 1024 bytes a user, user N
// at byte N × 1024 (record 0 is unused). The name is stored in upper case
// and logged in proper case; inactive flag 0x01 is deleted (0x02, inactive,
// is kept).

#include <string>
#include <string_view>

#include "logs/userlayout.h"

extern const userlayout wwivlst;

/// A stored name as WWIV's logs print it: a capital at the start and after
/// a blank, '-' or '.', lower case everywhere else ("JOHN O'NEIL" is
/// "John O'neil"). Only the letters A to Z change case.
std::string propercase(std::string_view name);
