#pragma once
// Synchronet's daily logs (MMDDYY.log): each session a block that begins
// with a header "@  09:14a  Mon Jan 06 2025  Node 1", its user on the
// "++" logon line, then a line per event, each a two-character code, a
// blank and a text. Transfers carry no time: theirs is the block's.

#include <string>
#include <string_view>

#include "logs/transfer.h"

/// The block being read: its header's stamp and its last logon's alias.
struct synchronetsession {
  bool dated = false;
  stamp when = 0;
  std::string user;
  std::string room;  // where an unpadded name is put together
};

/// Reads one line (without its line end) of a Synchronet log into session:
/// a header or logon line changes it, a successful download ("D-
/// downloaded ...") or upload ("U+ uploaded ...") of any version gives a
/// transfer, a line of those shapes that cannot be read is unreadable,
/// and every other line (failures, removals, other events) gives nothing.
lineresult readsynchronetline(synchronetsession& session, std::string_view line);

/// False for a line readsynchronetline surely gives nothing for: most lines
/// of a log, passed over with this quick test of their code.
inline bool synchronetmayread(std::string_view line) {
  if (line.size() < 3 || line[2] != ' ') return false;
  char a = line[0], b = line[1];
  return (a == '@' && b == ' ') || (a == '+' && b == '+') || (a == 'D' && b == '-') ||
         (a == 'U' && b == '+');
}
