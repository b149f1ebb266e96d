#pragma once
// WWIV's daily logs (YYMMDD.log in gfiles/): each session a block that
// begins with the logon line "4711: Joe Caller #12 09:14:02 01/06/2025 ...",
// its events indented below it and an empty line after it. Transfers carry
// no time: theirs is the logon's.

#include <string>
#include <string_view>

#include "logs/transfer.h"

/// The block being read: its logon's user and stamp.
struct wwivsession {
  bool loggedon = false;
  stamp when = 0;
  std::string user;
  std::string room;  // where an unpadded name is put together
};

/// Reads one line (without its line end) of a WWIV log into session: a
/// logon line starts a session and an empty line ends it; "Downloaded
/// 'NAME'" (with or without " (N cps)" and the period, in either quotes)
/// and "+ 'NAME' uploaded on AREA" give a transfer; a line of those shapes
/// that cannot be read is unreadable; every other line (failed tries among
/// them) gives nothing.
lineresult readwwivline(wwivsession& session, std::string_view line);
