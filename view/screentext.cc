#include "view/screentext.h"

#include "platform/doscolours.h"
#include "text/cp437.h"

namespace {

bool blank(const cell& c) { return c.byte == ' ' || c.byte == 0; }

// The cells worth writing: up to the last one that shows anything.
size_t shownlength(const screenrow& row, bool colour) {
  size_t length = row.size();
  while (length > 0 && (colour ? blankonblack(row[length - 1]) : blank(row[length - 1]))) --length;
  return length;
}

}  // namespace

std::string sgrofcell(int foreground, int background) {
  return "\x1b[" + std::to_string(foregroundsgr(foreground)) + ';' +
         std::to_string(backgroundsgr(background)) + 'm';
}

std::string screentext(const screen& grid, bool colour) {
  std::string text;
  for (const screenrow& row : grid.rows) {
    size_t length = shownlength(row, colour);
    int foreground = -1;
    int background = -1;
    for (size_t i = 0; i < length; ++i) {
      const cell& c = row[i];
      // A blank shows no foreground, so only its background can ask for a change.
      bool change = c.background != background || (c.foreground != foreground && !blank(c));
      if (colour && change) {
        text += sgrofcell(c.foreground, c.background);
        foreground = c.foreground;
        background = c.background;
      }
      text += glyphutf8(c.byte);
    }
    if (background >= 0) text += "\x1b[0m";
    text += '\n';
  }
  return text;
}
