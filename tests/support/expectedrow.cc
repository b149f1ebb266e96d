/*
 * Builds a bulletin row by plain concatenation, first with bare LF line ends and then, in one last
 * pass, with a CR put before every LF. styletokens makes the style that expectedrow sets around
 * the figures, and blocks draws the bar.
 */
#include "support/expectedrow.h"

namespace {

std::string rightjustified(std::string text, std::size_t width) {
  // Text already wider than the column is kept whole: rank 1000 in 3 columns stays four
  // characters.
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

std::string expectedrow(const rowfigures& row, const styleline& style) {
  std::string name(row.name.substr(0, 19));
  name.resize(19, ' ');
  const std::string& frame = style.framestyle;
  std::string text = style.rankstyle + rightjustified(std::to_string(row.rank), 3) + ". " +
                     style.namestyle + name + " @POS:21@" +
                     frame + "[" + style.bytesstyle +
                     rightjustified(std::to_string(row.bytes), 10) + frame + "] @POS:32@" +
                     frame + "[" + style.countstyle +
                     rightjustified(std::to_string(row.count), 10) + frame + "] " +
                     frame + "[" + style.pctstyle + rightjustified(std::string(row.percent), 5) +
                     frame + "]" + "@POS:60@";
  if (row.bar != 0) text += style.barstyle + blocks(row.bar);
  text += style.barstyle;
  text += static_cast<char>(row.end);
  text += '\n';
  std::string dos;
  for (char c : text) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  return dos;
}

styleline styletokens(std::string_view words) {
  std::string tokens[8];
  std::size_t slot = 0;
  for (char c : words) {
    // Each blank moves on to the next token, so two blanks in a row leave an empty one; words
    // after the eighth are dropped.
    if (c == ' ') {
      if (++slot == 8) break;
    } else {
      tokens[slot] += c;
    }
  }
  return {tokens[0], tokens[1], tokens[2], tokens[3], tokens[4], tokens[5], tokens[6], tokens[7]};
}

std::string blocks(std::size_t n) { return std::string(n, '\xDB'); }
