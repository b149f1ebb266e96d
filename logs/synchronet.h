#pragma once
// Synchronet's daily logs (MMDDYY.log): each session a block that begins
// with a header "@  09:14a  Mon Jan 06 2025  Node 1", its user on the
// "++" logon line, then a line per event, each a two-character code, a
// blank and a text. Transfers carry no time: theirs is the block's.

#include <string>
#include <string_view>

#include "logs/transfer.h"

/// The block being read: its header's stamp and its last logon's alias.
/// Plain data, so it can be written out and read back between runs.
struct synchronetsession {
  bool dated = false;
  stamp when = 0;
  std::string user;
  bool known = false;  // a line of a Synchronet log's own shapes was read
  std::string room;    // where an unpadded name is put together
};

/// Reads one line (without its line end) of a Synchronet log into session:
/// a header or logon line (a network node's among them) changes it, a
/// successful download ("D- downloaded ...") or upload ("U+ uploaded ...")
/// of any version gives a transfer, a line of those shapes that cannot be
/// read is unreadable, and so is a line of another code, or of no shape,
/// that speaks of a download or an upload and is none of the known
/// others (failures, removals, QWK and REP packets). Every other line
/// gives nothing.
lineresult readsynchronetline(synchronetsession& session, std::string_view line);

/// False for a line readsynchronetline surely gives nothing for: most lines
/// of a log (a protocol's echo, an event of a code that speaks of no
/// transfer), passed over with this quick test.
inline bool synchronetmayread(std::string_view line) {
  if (line.size() < 3) return false;
  char a = line[0], b = line[1];
  if (line[2] == ' ') {
    if ((a == '@' && b == ' ') || (a == '+' && b == '+') || (a == 'D' && b == '-') ||
        (a == 'U' && b == '+'))
      return true;
    // A protocol's echo (three blanks and no code), a connection (its
    // host may be named anything) and a logoff: no transfer.
    if ((a == ' ' && b == ' ') || (a == '@' && (b == '+' || b == '-'))) return false;
  }
  return speaksoftransfer(line);
}
