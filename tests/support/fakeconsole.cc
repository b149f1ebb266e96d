/*
 * Replays console output onto rows of text in memory, with a parallel string of colour letters for
 * each row. Screen text goes through put, which moves one shared cursor; markcounter saves that
 * cursor and showcounter returns to it, so a counter is drawn over its earlier value. Error rows
 * bypass the screen.
 */
#include "fakeconsole.h"

#include <string>

void fakeconsole::setcolour(int c) { colour = c; }

void fakeconsole::put(char c) {
  if (c == '\r') {
    column = 0;
    return;
  }
  // LF moves down but keeps the column; only CR goes back to column 0.
  if (c == '\n') {
    ++row;
    if (row == rows.size()) {
      rows.emplace_back();
      rowcolours.emplace_back();
    }
    return;
  }
  std::string& text = rows[row];
  std::string& cells = rowcolours[row];
  // Cells the cursor skipped are filled with blanks of colour '?'.
  if (text.size() <= column) {
    text.resize(column + 1, ' ');
    cells.resize(column + 1, '?');
  }
  text[column] = c;
  cells[column] = colour == consolecyan ? 'c' : colour == consolewhite ? 'w' : '?';
  ++column;
}

void fakeconsole::write(std::string_view text) {
  for (char c : text) put(c);
}

void fakeconsole::markcounter() {
  counterrow = row;
  countercolumn = column;
}

// Nothing is erased first: 7 shown after 12 leaves 72.
void fakeconsole::showcounter(std::uint64_t value) {
  ++countercalls;
  row = counterrow;
  column = countercolumn;
  write(std::to_string(value));
}

void fakeconsole::errorrow(std::string_view text) {
  errors.append(text);
  errors.push_back('\n');
}

void fakeconsole::finish() { finished = true; }

std::string fakeconsole::screen() const {
  std::string all;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i + 1 == rows.size() && rows[i].empty()) break;
    all += rows[i];
    all += '\n';
  }
  return all;
}

std::string fakeconsole::colours(std::size_t r) const {
  return r < rowcolours.size() ? rowcolours[r] : std::string();
}
