#include "view/controlsequence.h"

#include <algorithm>

#include "platform/doscolours.h"

namespace {

int parameter(const display& shown, size_t index, int fallback) {
  return index < shown.parameters.size() && shown.parameters[index] >= 0 ? shown.parameters[index]
                                                                         : fallback;
}

// A count of 0 moves as far as a count of 1.
int count(const display& shown) { return std::max(1, parameter(shown, 0, 1)); }

void setrendition(display& shown) {
  for (size_t i = 0; i < shown.parameters.size(); ++i) {
    int value = parameter(shown, i, 0);
    if (value == 0) {
      shown.foreground = 7;
      shown.background = 0;
      shown.bright = false;
    } else if (value == 1) {
      shown.bright = true;
    } else if (value == 22) {
      shown.bright = false;
    } else if (value >= 30 && value <= 37) {
      shown.foreground = dosofansi(value - 30);
    } else if (value == 39) {
      shown.foreground = 7;
    } else if (value >= 40 && value <= 47) {
      shown.background = dosofansi(value - 40);
    } else if (value == 49) {
      shown.background = 0;
    }
    // Underline, blink, reverse and the rest are not shown.
  }
}

// Erased cells become blanks in the current colours.
void eraserow(display& shown, int from, int to) {
  for (int column = from; column <= to; ++column) {
    cell* target = cellat(shown.grid, shown.row, column);
    if (!target) {
      shown.ended = true;
      return;
    }
    *target = {' ', static_cast<unsigned char>(shown.foreground + (shown.bright ? 8 : 0)),
               static_cast<unsigned char>(shown.background)};
  }
}

// Rows below the cursor are dropped rather than blanked: the page has no
// bottom, and a row never written shows the same as a blank one.
void erasescreen(display& shown) {
  size_t row = static_cast<size_t>(shown.row);
  switch (parameter(shown, 0, 0)) {
    case 0:
      eraserow(shown, shown.column, screenwidth - 1);
      if (shown.grid.rows.size() > row + 1) shown.grid.rows.resize(row + 1);
      return;
    case 1:
      for (size_t above = 0; above < std::min(row, shown.grid.rows.size()); ++above) {
        shown.grid.rows[above] = screenrow();
      }
      eraserow(shown, 0, shown.column);
      return;
    case 2:
      // As ANSI.SYS does, the cursor goes home too.
      shown.grid.rows.clear();
      shown.row = 0;
      shown.column = 0;
      return;
  }
}

void eraseline(display& shown) {
  switch (parameter(shown, 0, 0)) {
    case 0:
      eraserow(shown, shown.column, screenwidth - 1);
      return;
    case 1:
      eraserow(shown, 0, shown.column);
      return;
    case 2:
      eraserow(shown, 0, screenwidth - 1);
      return;
  }
}

}  // namespace

void runsequence(display& shown, char final) {
  switch (final) {
    case 'm':
      setrendition(shown);
      return;
    case 'A':
      shown.row = std::max(0, shown.row - count(shown));
      break;
    case 'B':
      shown.row = std::min(shown.row + count(shown), screenrowlimit);
      break;
    case 'C':
      shown.column = std::min(screenwidth - 1, shown.column + count(shown));
      break;
    case 'D':
      shown.column = std::max(0, shown.column - count(shown));
      break;
    case 'H':
    case 'f':
      // Rows count from the top of the page.
      shown.row = std::clamp(parameter(shown, 0, 1), 1, screenrowlimit + 1) - 1;
      shown.column = std::clamp(parameter(shown, 1, 1), 1, screenwidth) - 1;
      break;
    case 's':
      shown.savedrow = shown.row;
      shown.savedcolumn = shown.column;
      return;
    case 'u':
      shown.row = shown.savedrow;
      shown.column = shown.savedcolumn;
      break;
    case 'J':
      erasescreen(shown);
      break;
    case 'K':
      eraseline(shown);
      return;
    default:
      return;
  }
  shown.wrapnext = false;
}
