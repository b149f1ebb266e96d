/*
 * Checks the terminal console: which terminal types take control sequences, how colours map to
 * codes, and what a progress row looks like once drawn. For the last, a run's output goes to a
 * temporary file, is read back as bytes and is played into a small model of a terminal. The test
 * compares the cells and colours that result, so the console may choose its own cursor moves as
 * long as the picture is right.
 */
#include "platform/console-posix.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(termtakescontrols, onlyARealTerminalTypeTakesControls) {
  struct row {
    const char* term;
    bool expected;
  } table[] = {
      {nullptr, false},  {"", false},          {"dumb", false},
      {"xterm", true},   {"screen", true},     {"xterm-256color", true},
      {"dumb-emacs", true},  // a different type, not the plain "dumb"
  };
  for (const row& r : table) {
    // Streaming a null char pointer is undefined, so the unset case needs a text of its own.
    EXPECT_EQ(termtakescontrols(r.term), r.expected) << (r.term ? r.term : "(unset)");
  }
}

// The palettes swap the bits for red and blue: colour 1 gives 34 and 4 gives 31. Adding 8 moves
// the base from 30 to 90, so 11 = 8 + 2 + 1 gives 90 + 2 + 4 = 96. Numbers outside 0 to 15 give
// 39, the default foreground.
TEST(sgrofcolour, mapsTheDosPaletteToAnsiForegrounds) {
  struct row {
    int colour;
    int sgr;
  } table[] = {
      {11, 96}, {15, 97}, {0, 30}, {1, 34}, {4, 31}, {6, 33}, {7, 37},
      {8, 90},  {9, 94},  {12, 91}, {-1, 39}, {16, 39},
  };
  for (const row& r : table) EXPECT_EQ(sgrofcolour(r.colour), r.sgr) << r.colour;
}

// A small terminal: rows of text and a colour letter per cell ('c' 96,
// 'w' 97, 'd' 39, '?' other), autowrap with the cursor held in the last
// column until the next character, CR, LF, and cursor moves up, down,
// forward and back (a count of 0 or none moves one cell).
struct screen {
  explicit screen(int width) : width(width) {}

  // Returns void because the ASSERT inside needs it. The cursor, colour and pending wrap are
  // members, so they carry over from one call to the next.
  void feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      char c = bytes[i];
      if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        // The first byte that is neither a digit nor a semicolon names the command; a sequence cut
        // off before it fails the test.
        size_t end = bytes.find_first_not_of("0123456789;", i + 2);
        ASSERT_NE(end, std::string::npos);
        std::string digits = bytes.substr(i + 2, end - i - 2);
        int n = digits.empty() ? 0 : std::stoi(digits);
        int moves = n == 0 ? 1 : n;
        switch (bytes[end]) {
          case 'A': row = std::max(0, row - moves); break;
          case 'B': row += moves; break;
          case 'C': column = std::min(width - 1, column + moves); break;
          case 'D': column = std::max(0, column - moves); break;
          case 'm': colour = n == 96 ? 'c' : n == 97 ? 'w' : n == 39 ? 'd' : '?'; break;
          default: ADD_FAILURE() << "unexpected sequence " << bytes.substr(i + 1, end - i);
        }
        // A colour change must leave the pending wrap alone, or the next character would overwrite
        // the last column.
        if (bytes[end] != 'm') pending = false;
        i = end;
      } else if (c == '\r') {
        column = 0;
        pending = false;
      } else if (c == '\n') {
        ++row;
        // Dropping the wrap here and at CR makes CR LF after a full row go down one row, not two.
        pending = false;
      } else {
        if (pending) {
          ++row;
          column = 0;
          pending = false;
        }
        cell(row, column, c);
        if (column == width - 1) {
          pending = true;
        } else {
          ++column;
        }
      }
    }
  }

  void cell(int r, int col, char c) {
    // Rows appear only when a character lands in them, so a closing CR LF adds no empty row to
    // compare. Cells skipped by a cursor move are filled with spaces.
    if (text.size() <= static_cast<size_t>(r)) {
      text.resize(r + 1);
      colours.resize(r + 1);
    }
    if (text[r].size() <= static_cast<size_t>(col)) {
      text[r].resize(col + 1, ' ');
      colours[r].resize(col + 1, ' ');
    }
    text[r][col] = c;
    colours[r][col] = colour;
  }

  int width;
  int row = 0, column = 0;
  bool pending = false;
  char colour = 'd';
  std::vector<std::string> text, colours;
};

// "c25 w1 c5" -> 25 'c', one 'w', five 'c'.
std::string runs(const std::string& pattern) {
  std::string cells;
  // The last item has no space after it, so its end is the end of the pattern, and end + 1 then
  // stops the loop.
  for (size_t i = 0; i < pattern.size();) {
    char letter = pattern[i];
    size_t end = pattern.find(' ', i);
    if (end == std::string::npos) end = pattern.size();
    cells.append(std::stoul(pattern.substr(i + 1, end - i - 1)), letter);
    i = end + 1;
  }
  return cells;
}

// What the run writes, the way the driver writes it, with lines log lines
// (-1 for no log), to a console on a file, where no cursor query can be
// made: the counter cell then comes from the console's own output.
std::string progressbytes(int width, const std::string& before, long lines) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  {
    // The duplicate shares its file offset with the original, which is why the file is rewound
    // before reading. The block ends the console's life before that.
    ttyconsole tty(dup(fileno(file)), width);
    tty.setcolour(11);
    tty.write(before);
    if (lines < 0) tty.write("Error opening downtxtfile\r\n");
    tty.write("Processing download.txt [");
    tty.markcounter();
    tty.write("     ]");
    tty.setcolour(15);
    // The count shown last is lines + 1: 3 lines show 2, 3 and 4. With -1 the loop does not run
    // and the five blanks stay.
    for (long n = 2; n <= lines + 1; ++n) tty.showcounter(static_cast<std::uint64_t>(n));
    tty.setcolour(11);
    tty.write("\r\n");
    tty.write("Sorting users.\r\n");
    tty.write("Writing bulletin(s).\r\n");
    tty.finish();
  }
  std::string bytes;
  std::rewind(file);
  // An int holds EOF apart from each byte value, 0xFF included.
  for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
  std::fclose(file);
  return bytes;
}

TEST(ttyconsole, showsTheProgressRowWhereverTheCounterLands) {
  struct row {
    const char* what;
    int width;
    std::string before;
    long lines;
    std::vector<std::string> text;
    // One string for each row of text, with one letter for each cell. The header up to the bracket
    // is 25 cells; in "[4    ]" the digit is white and the four blanks and the bracket keep the
    // header's colour, hence "c25 w1 c5".
    std::vector<std::string> colours;
  } table[] = {
      {"three lines", 80, "", 3,
       {"Processing download.txt [4    ]", "Sorting users.", "Writing bulletin(s)."},
       {runs("c25 w1 c5"), runs("c14"), runs("c20")}},
      {"no log", 80, "", -1,
       {"Error opening downtxtfile", "Processing download.txt [     ]", "Sorting users.",
        "Writing bulletin(s)."},
       {runs("c25"), runs("c31"), runs("c14"), runs("c20")}},
      {"after earlier text on the row", 80, "abc", 3,
       {"abcProcessing download.txt [4    ]", "Sorting users.", "Writing bulletin(s)."},
       {runs("c28 w1 c5"), runs("c14"), runs("c20")}},
      {"header wraps, bracket on the next row", 30, "", 3,
       {"Processing download.txt [4    ", "]", "Sorting users.", "Writing bulletin(s)."},
       {runs("c25 w1 c4"), runs("c1"), runs("c14"), runs("c20")}},
      {"the bracket fills the row", 25, "", 3,
       {"Processing download.txt [", "4    ]", "Sorting users.", "Writing bulletin(s)."},
       {runs("c25"), runs("w1 c5"), runs("c14"), runs("c20")}},
      {"a long count wraps over the bracket", 30, "", 1000000,
       {"Processing download.txt [10000", "01", "Sorting users.", "Writing bulletin(s)."},
       {runs("c25 w5"), runs("w2"), runs("c14"), runs("c20")}},
      {"32768 lines do not wrap the count", 80, "", 32768,
       {"Processing download.txt [32769]", "Sorting users.", "Writing bulletin(s)."},
       {runs("c25 w5 c1"), runs("c14"), runs("c20")}},
  };
  for (const row& r : table) {
    std::string bytes = progressbytes(r.width, r.before, r.lines);
    screen shown(r.width);
    shown.feed(bytes);
    EXPECT_EQ(shown.text, r.text) << r.what;
    EXPECT_EQ(shown.colours, r.colours) << r.what;
    EXPECT_EQ(shown.colour, 'd') << r.what << ": the default colour is back at the end";
    // ESC [6n asks a terminal for its cursor position, and a file could never answer.
    EXPECT_EQ(bytes.find("\x1b[6n"), std::string::npos) << r.what << ": a file is not asked";
  }
}

}  // namespace
