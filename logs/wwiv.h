#pragma once
// WWIV's daily logs (YYMMDD.log in gfiles/). Each instance writes its lines
// to a file of its own and appends it to the daily log in chunks, each
// ended by an empty line; a session runs from its logon line ("4711: Joe
// Caller #12 09:14:02 01/06/2025   TELNET - 1 (1)", the last number the
// instance) to its "Logged Off At", and its tail may come after another
// instance's block. Empty lines also stand inside a chunk (after the
// logon line, before "Logged Off At"), so where one chunk ends and the next
// begins is never certain: a transfer is credited only to the session it
// surely belongs to. Transfers carry no time: theirs is the logon's.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logs/transfer.h"

/// A session whose logon line was read and whose end was not (surely).
struct wwivcaller {
  std::string user;          // the logon's name without " #N"; empty for a logon not understood
  std::string number;        // N, the user number the logon gives
  int instance = -1;         // the logon's instance; -1 where the line gives none
  stamp when = 0;            // the logon's
  bool mayhaveended = false; // a "Logged Off At" it or another may own was read
};

/// A transfer read where no session surely owned it, waiting for a line
/// that tells whose it is.
struct wwivwaiting {
  std::uint64_t lineno = 0;
  char tag = 'D';
  std::string file;
};

/// A line settled after it was read: a transfer of its session, or a line
/// not understood for reason (a fixed text).
struct wwivsettled {
  std::uint64_t lineno = 0;
  bool credited = false;
  heldtransfer item;  // when credited
  std::string_view reason;
};

/// Whose the lines being read are.
enum class wwivowner {
  caller,     // the session open[owner]
  nobody,     // no session is open
  ended,      // the lines of a chunk after its session's "Logged Off At"
  uncertain,  // two sessions could own them (or one that may have ended)
};

/// Everything the reader keeps between lines: plain data, so it can be
/// written out and read back between runs.
struct wwivsession {
  std::vector<wwivcaller> open;  // in the order they logged on
  wwivowner whose = wwivowner::nobody;
  std::size_t owner = 0;         // when whose is caller
  bool afterlogon = false;       // the empty line that follows a logon line is its own
  bool toomany = false;          // more sessions were open at once than are kept
  std::size_t unsettledends = 0; // "Logged Off At" lines read while uncertain, among the
                                 // sessions that may have ended
  bool known = false;            // a line of a WWIV log's own shapes was read
  std::vector<wwivwaiting> waiting;
  std::vector<wwivsettled> settled;  // for the caller to take, in the order settled
  std::string room;                  // where an unpadded name is put together
};

/// The most sessions kept open at once, and the most transfers kept waiting.
inline constexpr std::size_t mostwwivopen = 64;
inline constexpr std::size_t mostwwivwaiting = 256;

/// Reads line lineno (without its line end) of a WWIV log into session. A
/// logon line opens a session (and ends the one its instance had open);
/// "Logged Off At" ends the session whose lines these are; "NAME #N hung
/// up." tells that the lines since the last empty line are that session's.
/// "Downloaded 'NAME'" (with or without " (N cps)" and the period, in
/// either quotes) and "+ 'NAME' uploaded on AREA" (the area may be missing)
/// give a transfer of the session the line surely belongs to, or held
/// while a later line may still tell whose it is (it is then settled into
/// session.settled); a line of those shapes that cannot be read or credited
/// is unreadable, and so is a line of no known shape that speaks of a
/// download or an upload. Every other line (failures, mail, message posts)
/// gives nothing.
lineresult readwwivline(wwivsession& session, std::string_view line, std::uint64_t lineno);
/// At the end of a log: the transfers still waiting are settled as lines
/// not understood. The sessions still open stay in session.
void endwwivlog(wwivsession& session);
