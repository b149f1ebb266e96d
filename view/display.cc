#include "view/display.h"

#include <algorithm>

#include "view/controlsequence.h"

namespace {

constexpr int tabwidth = 8;

void showbyte(display& shown, unsigned char byte);

void putglyph(display& shown, unsigned char byte) {
  if (shown.wrapnext) {
    shown.wrapnext = false;
    shown.column = 0;
    shown.row = std::min(shown.row + 1, screenrowlimit);
  }
  cell* target = cellat(shown.grid, shown.row, shown.column);
  if (!target) {
    shown.ended = true;
    return;
  }
  *target = {byte, static_cast<unsigned char>(shown.foreground + (shown.bright ? 8 : 0)),
             static_cast<unsigned char>(shown.background)};
  if (shown.column == screenwidth - 1) {
    shown.wrapnext = true;
  } else {
    ++shown.column;
  }
}

// "@Xbf": a background digit of 8 to F asks for blinking text on a DOS
// screen, which shows the background 0 to 7 beneath it; the blink itself is
// not shown.
void runxcode(display& shown, int background, int foreground) {
  shown.background = background & 7;
  shown.foreground = foreground & 7;
  shown.bright = foreground >= 8;
}

void runpipecode(display& shown, int value) {
  if (value < 16) {
    shown.foreground = value & 7;
    shown.bright = value >= 8;
  } else {
    shown.background = value - 16;
  }
}

// "@POS:nn@" moves right to column nn (from 1) by sending blanks, so a column
// at or left of the cursor leaves it where it is; so does a cursor waiting to
// wrap past the last column.
void runposition(display& shown, int column) {
  int target = std::clamp(column, 1, screenwidth) - 1;
  if (!shown.wrapnext && target > shown.column) shown.column = target;
}

void runcode(display& shown) {
  const std::string& code = shown.code;
  if (code[0] == '|') {
    runpipecode(shown, (code[1] - '0') * 10 + (code[2] - '0'));
  } else if (code[1] == 'X') {
    runxcode(shown, hexdigit(code[2]), hexdigit(code[3]));
  } else {
    int column = 0;
    for (size_t i = 5; code[i] != '@'; ++i) column = column * 10 + (code[i] - '0');
    runposition(shown, column);
  }
}

// A code that turned out not to be one is text: its first byte is shown and
// the rest read again, as a later '@' or '|' in it may start a code of its own.
void releasecode(display& shown) {
  std::string rest = shown.code.substr(1);
  unsigned char first = static_cast<unsigned char>(shown.code[0]);
  shown.code.clear();
  shown.state = display::mode::text;
  putglyph(shown, first);
  for (char c : rest) showbyte(shown, static_cast<unsigned char>(c));
}

void showcodebyte(display& shown, unsigned char byte) {
  shown.code.push_back(static_cast<char>(byte));
  switch (matchcode(shown.code, shown.codes)) {
    case codematch::partial:
      return;
    case codematch::complete:
      runcode(shown);
      shown.code.clear();
      shown.state = display::mode::text;
      return;
    case codematch::none:
      releasecode(shown);
      return;
  }
}

void showtextbyte(display& shown, unsigned char byte) {
  switch (byte) {
    case 0x1B:
      shown.state = display::mode::escape;
      return;
    case '\r':
      shown.column = 0;
      shown.wrapnext = false;
      return;
    case '\n':
      shown.row = std::min(shown.row + 1, screenrowlimit);
      shown.wrapnext = false;
      return;
    case '\b':
      if (shown.column > 0 && !shown.wrapnext) --shown.column;
      shown.wrapnext = false;
      return;
    case '\t':
      if (!shown.wrapnext) shown.column = std::min(screenwidth - 1, (shown.column / tabwidth + 1) * tabwidth);
      return;
    case 0x07:  // the bell rings; nothing is shown
      return;
    case 0x1A:  // Ctrl-Z ends a DOS text file
      shown.ended = true;
      return;
  }
  char start = static_cast<char>(byte);
  if ((byte == '@' || byte == '|') &&
      matchcode(std::string_view(&start, 1), shown.codes) == codematch::partial) {
    shown.state = display::mode::code;
    shown.code.assign(1, start);
    return;
  }
  putglyph(shown, byte);
}

void showsequencebyte(display& shown, unsigned char byte) {
  if (byte >= '0' && byte <= '9') {
    int& last = shown.parameters.back();
    last = std::min((last < 0 ? 0 : last) * 10 + (byte - '0'), sequenceparametermaximum);
  } else if (byte == ';') {
    if (shown.parameters.size() == sequenceparameterlimit) {
      shown.ignoredsequence = true;
    } else {
      shown.parameters.push_back(-1);
    }
  } else if (byte >= 0x20 && byte <= 0x3F) {
    // An intermediate byte, a sub-parameter or a private marker: a sequence
    // of some other terminal, consumed and ignored.
    shown.ignoredsequence = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    shown.state = display::mode::text;
    if (!shown.ignoredsequence) runsequence(shown, static_cast<char>(byte));
  } else {
    // A byte that cannot stand in a sequence cuts it short and counts on its own.
    shown.state = display::mode::text;
    showbyte(shown, byte);
  }
}

void showbyte(display& shown, unsigned char byte) {
  if (shown.ended) return;
  switch (shown.state) {
    case display::mode::text:
      showtextbyte(shown, byte);
      return;
    case display::mode::code:
      showcodebyte(shown, byte);
      return;
    case display::mode::escape:
      shown.state = display::mode::text;
      if (byte == '[') {
        shown.state = display::mode::sequence;
        shown.parameters.assign(1, -1);
        shown.ignoredsequence = false;
      } else {
        // ESC before anything else is dropped; the byte counts on its own.
        showbyte(shown, byte);
      }
      return;
    case display::mode::sequence:
      showsequencebyte(shown, byte);
      return;
  }
}

}  // namespace

void showbytes(display& shown, std::string_view bytes) {
  for (char c : bytes) {
    if (shown.ended) return;
    showbyte(shown, static_cast<unsigned char>(c));
  }
}

void endbytes(display& shown) {
  while (shown.state == display::mode::code && !shown.ended) releasecode(shown);
  shown.state = display::mode::text;
  shown.code.clear();
}
