#pragma once
// Mystic's node logs (node<N>.log, sysop.<N> before September 2013): every
// line a stamp ("Jan 06 2013 09:14"; before, "01/06/13 09:14"; from 1.12
// on, "2025.05.10 20:14:42"), a blank and a text; a line of dashes between
// sessions (from 1.12 on, "------------------- Node 1 (Mystic v1.12 ...)"
// after an empty line). Each transfer has the time of its own line.

#include <string>
#include <string_view>

#include "logs/transfer.h"

/// The session being read: its last logon's name. Plain data, so it can be
/// written out and read back between runs.
struct mysticsession {
  std::string user;
  bool known = false;  // a line of a Mystic log's own shapes was read
  /// The date of the stamp read last, as the line wrote it, and its day:
  /// the lines of a day are not counted out again.
  char datetext[12] = {};
  std::size_t datelength = 0;
  bool datereal = false;
  stamp day = 0;
};

/// Reads one line (without its line end) of a Mystic log into session: a
/// line of dashes ends the session; "Downloaded: NAME", "Download: NAME",
/// "Download from ARCHIVE: MEMBER" (the member is the file) and "Uploaded:
/// NAME to AREA" give a transfer; failed ones give nothing; only a line of
/// none of those shapes can be a logon, "NAME logged in" or "Created
/// Account: NAME" (a " #N" after it dropped), which names the session's
/// user. A line of those shapes that cannot be read is unreadable, and so
/// is any other line that speaks of a download or an upload; every other
/// line gives nothing.
lineresult readmysticline(mysticsession& session, std::string_view line);
