/*
 * Flattens the screen into one byte string, row by row, trimming blank ends and writing a colour
 * sequence only where the colours change.
 */
#include "view/ansistream.h"

#include "platform/doscolours.h"

namespace {

constexpr int saucelength = 128;

std::string rendition(const cell& c) {
  // The leading 0 resets first, so bold from an earlier bright cell cannot carry over.
  std::string sgr = "\x1b[0;";
  if (c.foreground >= 8) sgr += "1;";
  // The bright colours as bold dark ones, as ANSI art writes them.
  sgr += std::to_string(30 + ansiofdos(c.foreground)) + ';' +
         std::to_string(backgroundsgr(c.background)) + 'm';
  return sgr;
}

}  // namespace

std::string ansistream(const screen& grid) {
  std::string stream;
  size_t rows = grid.rows.empty() ? 1 : grid.rows.size();
  const screenrow blankrow{};
  // Kept across rows, so a row starting in the same colours repeats no sequence; it may point into
  // blankrow, which must live as long.
  const cell* last = nullptr;
  for (size_t r = 0; r < rows; ++r) {
    const screenrow& row = r < grid.rows.size() ? grid.rows[r] : blankrow;
    size_t length = row.size();
    while (length > 0 && blankonblack(row[length - 1])) --length;
    // An empty last row still gets its row of the picture.
    if (length == 0 && r + 1 == rows) length = 1;
    for (size_t i = 0; i < length; ++i) {
      const cell& c = row[i];
      if (!last || c.foreground != last->foreground || c.background != last->background) {
        stream += rendition(c);
        last = &c;
      }
      stream += static_cast<char>(c.byte == 0 ? ' ' : c.byte);
    }
    if (r + 1 < rows && length < row.size()) stream += '\n';
  }
  // Each sequence is 4 bytes, so 128 / 4 = 32 of them fill the last 128.
  for (int i = 0; i < saucelength / 4; ++i) stream += "\x1b[0m";
  return stream;
}
