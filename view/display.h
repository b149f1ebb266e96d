#pragma once
// A caller's 80-column terminal showing a file: the bytes, taken as code
// page 437, land on the screen at the cursor; CR, LF, TAB and BS move it;
// ANSI escapes set colours and move it; the BBS's display codes are
// interpreted as the BBS would before sending. Fed in pieces of any size,
// so a file is read in chunks and a code may span two of them.

#include <string>
#include <string_view>
#include <vector>

#include "view/displaycodes.h"
#include "view/screen.h"

struct display {
  screen grid;
  dialects codes;

  // The cursor, from 0. After a glyph in the last column the cursor stays
  // there and wrapnext is set: the next glyph starts the next row, while
  // CR, LF and cursor moves clear it, so a full row ended by CR LF does not
  // leave an empty row below it.
  int row = 0;
  int column = 0;
  bool wrapnext = false;
  int savedrow = 0;
  int savedcolumn = 0;

  // The colours of later glyphs, in DOS palette numbers; bright adds 8 to
  // the foreground (bold as bright).
  int foreground = 7;
  int background = 0;
  bool bright = false;

  enum class mode { text, escape, sequence, code } state = mode::text;
  std::string code;             // a display code being matched, from its '@' or '|'
  std::vector<int> parameters;  // of the control sequence being read, -1 where left out
  // The sequence is one the terminal ignores: a private marker such as '?',
  // an intermediate byte, or more parameters than any sequence it knows takes.
  bool ignoredsequence = false;

  /// A Ctrl-Z ended the file, or it wrote beyond the rows kept: nothing
  /// later in the file is shown.
  bool ended = false;
};

/// Shows bytes, the next piece of the file, on the display.
void showbytes(display& shown, std::string_view bytes);

/// Ends the file: a display code it cut short is shown as it stands; an
/// escape sequence it cut short shows nothing, as on a terminal.
void endbytes(display& shown);
