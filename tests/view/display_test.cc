/*
 * Feeds bytes to a display and compares the screen it builds, turned by describe() into rows of
 * text and colour digits and by printable() into one string. One table of cases runs twice, with
 * the input in a single call and then byte by byte, which tests the state kept between calls. Both
 * helpers set the codes, feed the bytes, call endbytes and only then read the grid. The last tests
 * go past the row limit and look at the truncated and ended flags.
 */
#include "view/display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A row as the test states it: its bytes up to the last cell that is not a
// light grey blank on black, and per cell the foreground and the background
// as hex digits. Empty colour strings stand for light grey on black throughout.
struct shownrow {
  std::string text;
  // The defaults let a case name its text alone. As soon as one kept cell has another colour, both
  // strings are needed in full, one digit for each cell.
  std::string foreground = {};
  std::string background = {};
  bool operator==(const shownrow&) const = default;
};

std::vector<shownrow> describe(const screen& grid) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::vector<shownrow> rows;
  for (const screenrow& row : grid.rows) {
    // Trimming compares whole cells, not just their bytes, so a blank in another colour stops it.
    // That is why a row erased in blue is expected as 80 spaces with their colours.
    size_t length = row.size();
    while (length > 0 && row[length - 1] == cell{}) --length;
    shownrow shown;
    for (size_t i = 0; i < length; ++i) {
      shown.text += static_cast<char>(row[i].byte);
      // The colour is used as an index, so it has to be from 0 to 15. Foreground 14 on background
      // 1 adds "E" to one string and "1" to the other.
      shown.foreground += hex[row[i].foreground];
      shown.background += hex[row[i].background];
    }
    // An empty row passes too, as empty strings are compared, and so equals a row stated as {""}.
    if (shown.foreground == std::string(length, '7') && shown.background == std::string(length, '0')) {
      shown.foreground.clear();
      shown.background.clear();
    }
    rows.push_back(shown);
  }
  return rows;
}

std::vector<shownrow> showall(std::string_view bytes, dialects codes = {}) {
  display shown;
  // Has to come before the first byte, because codes are acted on while the bytes arrive.
  shown.codes = codes;
  showbytes(shown, bytes);
  // Settles what is unfinished: "ab|0" then shows its held bytes as text, while an escape sequence
  // cut short shows nothing.
  endbytes(shown);
  return describe(shown.grid);
}

// The same file fed one byte at a time, as if every read returned one byte.
std::vector<shownrow> showbytewise(std::string_view bytes, dialects codes = {}) {
  display shown;
  shown.codes = codes;
  // The view points at the loop's own copy of the byte, which is gone after this turn. The display
  // has to keep what it needs of an unfinished code itself.
  for (char c : bytes) showbytes(shown, std::string_view(&c, 1));
  endbytes(shown);
  return describe(shown.grid);
}

// Gives a mismatch a readable message: two cells "ab" with foregrounds F and C on black become
// "[ab|FC|00]".
std::string printable(const std::vector<shownrow>& rows) {
  std::string out;
  for (const shownrow& row : rows) {
    out += "[" + row.text + "|" + row.foreground + "|" + row.background + "]";
  }
  return out;
}

struct displaycase {
  const char* what;
  std::string input;
  std::vector<shownrow> expected;
  // The first flag is for @X codes and the second for pipe codes. Left out, both are on.
  dialects codes = {};
};

const std::string eighty(80, 'x');

// Colours are DOS numbers. @X1E is background 1 and foreground E; |17 sets background 17 - 16 = 1;
// SGR 1;31 is bright red, DOS 4 + 8 = C. The wrap after the 80th glyph waits for the next glyph:
// CR LF in between leaves no empty row, a backspace lands on the last cell, and @POS:5 moves
// nothing, so "y" starts the next row.
const displaycase cases[] = {
    {"an empty file shows no rows", "", {}},
    {"CR LF ends a row", "AB\r\nC\r\n", {{"AB"}, {"C"}}},
    {"a file without a final CR LF keeps its last row", "AB\r\nC", {{"AB"}, {"C"}}},
    {"empty rows between rows stay", "A\r\n\r\nB", {{"A"}, {""}, {"B"}}},
    {"LF alone goes down in the same column", "ab\ncd", {{"ab"}, {"  cd"}}},
    {"CR alone goes back over the row", "abc\rX", {{"Xbc"}}},
    {"bytes from 128 on are cells of their own", "\xDB\xB2\xB1\xB0\x80\xFF", {{"\xDB\xB2\xB1\xB0\x80\xFF"}}},
    {"control bytes other than the few a terminal acts on are glyphs", "\x01\x02\x7F"s + "\0"s + "x",
     {{"\x01\x02\x7F"s + "\0"s + "x"}}},
    {"the bell shows nothing", "a\x07" "b", {{"ab"}}},
    {"a tab goes to the next multiple of 8", "a\tb\tc", {{"a       b       c"}}},
    {"backspace steps back, not past column 1", "ab\bX\b\b\bY", {{"YX"}}},
    {"Ctrl-Z ends the file", "ab\x1A" "cd\r\nef", {{"ab"}}},

    {"@Xbf sets background and foreground", "@X1Ea@X0Fb@X07c", {{"abc", "EF7", "100"}}},
    {"@X hex digits of either case", "@X0fa@X0Cb", {{"ab", "FC", "00"}}},
    {"@X background 8 to F blinks on DOS: shown as 0 to 7", "@X9Ca", {{"a", "C", "1"}}},
    {"@x in lower case is text", "@x0Fa", {{"@x0Fa"}}},
    {"@X without two hex digits is text", "@X0Ga@X", {{"@X0Ga@X"}}},
    {"pipe codes: 00-15 foreground, 16-23 background", "|04a|12b|17c|23d|00e",
     {{"abcde", "4CCC0", "00177"}}},
    {"a pipe code beyond 23 is text", "|24x|9", {{"|24x|9"}}},
    {"a pipe without two digits is text", "|7x||", {{"|7x||"}}},
    {"with @X codes off they stand as text", "@X0Fa|09b", {{"@X0Fab", "777779", "000000"}},
     {false, true}},
    {"with pipe codes off they stand as text", "|09a@X0Fb", {{"|09ab", "7777F", "00000"}}, {true, false}},
    {"a failed code's later '@' starts a code of its own", "@@X0Fa@X|12b",
     {{"@a@Xb", "7FFFC", "00000"}}},

    {"@POS right of the cursor moves there", "ab@POS:10@c", {{"ab       c"}}},
    {"@POS at the cursor stays", "ab@POS:3@c", {{"abc"}}},
    {"@POS left of the cursor stays: the code cannot move back", "abcdef@POS:3@g", {{"abcdefg"}}},
    {"@POS beyond column 80 goes to column 80", "a@POS:99@b", {{"a" + std::string(78, ' ') + "b"}}},
    {"@POS with one or three digits", "@POS:3@a@POS:005@b", {{"  a b"}}},
    {"@POS with four digits is text", "@POS:0003@", {{"@POS:0003@"}}},
    {"@POS without digits is text", "@POS:@x", {{"@POS:@x"}}},
    {"an unknown @-code stands as it is", "@USER@ @pos:5@ @CLS@", {{"@USER@ @pos:5@ @CLS@"}}},
    {"a code cut short by the end of the file stands as it is", "ab@POS:2", {{"ab@POS:2"}}},
    {"a pipe cut short by the end of the file stands as it is", "ab|0", {{"ab|0"}}},
    {"an @ at the end of the file", "ab@", {{"ab@"}}},

    {"80 glyphs fill a row, the 81st wraps", eighty + "y", {{eighty}, {"y"}}},
    {"a full row ended by CR LF leaves no empty row", eighty + "\r\ny", {{eighty}, {"y"}}},
    {"@POS after a full row stays on the next glyph's row", eighty + "@POS:5@y", {{eighty}, {"y"}}},
    {"backspace after a full row steps onto its last cell", eighty + "\bZ", {{std::string(79, 'x') + "Z"}}},

    {"SGR colours, bold as bright, reset", "\x1b[1;31ma\x1b[0mb\x1b[34;43mc\x1b[22md\x1b[mx",
     {{"abcdx", "C7117", "00660"}}},
    {"SGR 39 and 49 give the default colours", "\x1b[1;33;41ma\x1b[39;49mb", {{"ab", "EF", "40"}}},
    {"SGR attributes the screen cannot show change nothing", "\x1b[4;5;7ma", {{"a"}}},
    {"bold set by @X carries into ANSI colours", "@X0Ea\x1b[32mb", {{"ab", "EA", "00"}}},
    {"cursor forward and back", "a\x1b[3Cb\x1b[2Dc", {{"a  cb"}}},
    {"forward stops at column 80, back at column 1", "\x1b[200Ca\x1b[200Db", {{"b" + std::string(78, ' ') + "a"}}},
    {"a count of 0 moves by one", "\x1b[0Ca", {{" a"}}},
    {"cursor up and down", "a\r\nb\x1b[Ac\x1b[2Bd", {{"ac"}, {"b"}, {"  d"}}},
    {"up stops at the top row", "\x1b[5Aa", {{"a"}}},
    {"cursor position counts from the top of the page, from 1", "abc\r\ndef\x1b[1;2HX\x1b[3;1fY",
     {{"aXc"}, {"def"}, {"Y"}}},
    {"save and restore the cursor", "ab\x1b[sxyz\x1b[uQ", {{"abQyz"}}},
    {"erase to the end of the row", "abcdef\x1b[3D\x1b[K", {{"abc"}}},
    {"erase to the start of the row", "abcdef\x1b[3D\x1b[1K", {{"    ef"}}},
    {"erase the row in the current background", "ab\x1b[44m\x1b[2K",
     {{std::string(80, ' '), std::string(80, '7'), std::string(80, '1')}}},
    {"erase the screen goes home", "abc\r\ndef\x1b[2Jx", {{"x"}}},
    {"erase below the cursor", "abc\r\ndef\r\nghi\x1b[2A\x1b[J", {{"abc"}}},
    {"a private or unknown sequence is consumed", "\x1b[?25la\x1b[5nb\x1b[=3hc", {{"abc"}}},
    {"ESC before anything but '[' is dropped", "\x1b" "xa", {{"xa"}}},
    {"a control byte cuts a sequence short and counts", "\x1b[3\r\nb", {{""}, {"b"}}},
    {"an escape cut short by the end of the file shows nothing", "ab\x1b[3", {{"ab"}}},
    {"a lone ESC at the end shows nothing", "ab\x1b", {{"ab"}}},
    {"a sequence with too many parameters is ignored", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;31ma",
     {{"a"}}},
};

// The expected rows go through printable() as well, so both sides have the same form and a
// difference in colour alone also fails.
TEST(display, showsEachInputAsATerminalWould) {
  for (const displaycase& c : cases) {
    EXPECT_EQ(printable(showall(c.input, c.codes)), printable(c.expected)) << c.what;
  }
}

// A read may end anywhere, in a display code or in an escape sequence: the
// screen must not depend on where.
TEST(display, piecesOfAnySizeGiveTheSameScreen) {
  for (const displaycase& c : cases) {
    EXPECT_EQ(printable(showbytewise(c.input, c.codes)), printable(c.expected)) << c.what;
  }
}

TEST(display, rowsBeyondTheLimitAreNotKept) {
  std::string rows;
  // Fills the rows exactly to the limit. The last CR LF puts the cursor below them, but a row is
  // counted as lost only when something is written there.
  for (int i = 0; i < screenrowlimit; ++i) rows += "row\r\n";

  display full;
  showbytes(full, rows);
  endbytes(full);
  EXPECT_EQ(full.grid.rows.size(), static_cast<size_t>(screenrowlimit));
  EXPECT_FALSE(full.grid.truncated) << "a final CR LF writes nothing below";
  EXPECT_FALSE(full.ended);

  display over;
  // endbytes is left out on purpose of the check: showbytes itself has to set ended, so that a
  // caller can stop reading at once.
  showbytes(over, rows + "one more\r\nand more");
  EXPECT_EQ(over.grid.rows.size(), static_cast<size_t>(screenrowlimit));
  EXPECT_TRUE(over.grid.truncated);
  EXPECT_TRUE(over.ended) << "the rest of the file need not be read";

  display down;
  // Cursor movement alone stores no rows. The only glyph falls beyond the limit, so the screen
  // stays empty and is still marked as truncated.
  showbytes(down, "\x1b[9999B\x1b[9999Bx");
  EXPECT_TRUE(down.grid.truncated);
  EXPECT_EQ(down.grid.rows.size(), 0u);
}

TEST(display, aBinaryFileFillsTheRowsAndStops) {
  // Every byte value but Ctrl-Z, which would end it at once, many times over
  // in a scrambled order: escapes, codes and line ends of every kind.
  std::string noise;
  // The fixed start value gives the same noise on each run, so a failure can be repeated. The
  // arithmetic is unsigned, where overflow wraps around and is well defined.
  unsigned state = 12345;
  for (int i = 0; i < 4'000'000; ++i) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23, because the low bits of such a generator repeat after a short period.
    char byte = static_cast<char>(state >> 16);
    noise += byte == '\x1A' ? 'z' : byte;
  }
  display shown;
  // The whole noise goes in with one call, so the display has to cope with input that runs on long
  // after its rows are full.
  showbytes(shown, noise);
  endbytes(shown);
  EXPECT_EQ(shown.grid.rows.size(), static_cast<size_t>(screenrowlimit));
  EXPECT_TRUE(shown.grid.truncated);
  EXPECT_TRUE(shown.ended);
}

}  // namespace
