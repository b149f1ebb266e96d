#pragma once
// Mystic's node logs (node<N>.log, sysop.<N> before September 2013): every
// line a stamp ("Jan 06 2013 09:14", before "01/06/13 09:14"), a blank and
// a text; a line of dashes between sessions. Each transfer has the time of
// its own line.

#include <string>
#include <string_view>

#include "logs/transfer.h"

/// The session being read: its last logon's name.
struct mysticsession {
  std::string user;
};

/// Reads one line (without its line end) of a Mystic log into session: a
/// line of dashes ends the session, "NAME logged in" and "Created Account:
/// NAME" name its user, "Downloaded: NAME", "Download: NAME", "Download
/// from ARCHIVE: MEMBER" (the member is the file) and "Uploaded: NAME to
/// AREA" give a transfer, a line of those shapes that cannot be read is
/// unreadable, and every other line (failures among them) gives nothing.
lineresult readmysticline(mysticsession& session, std::string_view line);
