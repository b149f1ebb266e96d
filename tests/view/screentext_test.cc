#include "view/screentext.h"

#include <gtest/gtest.h>

#include <string>

#include "view/display.h"

namespace {

screen shownscreen(std::string_view bytes) {
  display shown;
  showbytes(shown, bytes);
  endbytes(shown);
  return shown.grid;
}

struct textcase {
  const char* what;
  std::string input;
  std::string plain;
  std::string colour;
};

const textcase cases[] = {
    {"an empty screen is no text", "", "", ""},
    {"code page 437 as UTF-8", "\xDB\xB2\xB1\xB0 \x80\x9B\xE1\x01\x7F",
     "█▓▒░ Ç¢ß☺⌂\n", "\x1b[37;40m█▓▒░ Ç¢ß☺⌂\x1b[0m\n"},
    {"blanks on black at a row's end are left out", "ab   \r\n  \r\nc",
     "ab\n\nc\n", "\x1b[37;40mab\x1b[0m\n\n\x1b[37;40mc\x1b[0m\n"},
    {"a NUL shows as a blank", std::string("a\0b", 3), "a b\n", "\x1b[37;40ma b\x1b[0m\n"},
    {"a colour run starts with its SGR, bright as 90-97", "@X0Fab@X0Cc@X1Ed",
     "abcd\n", "\x1b[97;40mab\x1b[91;40mc\x1b[93;44md\x1b[0m\n"},
    {"DOS colour numbers become ANSI ones", "|01a|02b|03c|04d|05e|06f|07g|08h",
     "abcdefgh\n",
     "\x1b[34;40ma\x1b[32;40mb\x1b[36;40mc\x1b[31;40md\x1b[35;40me\x1b[33;40mf\x1b[37;40mg\x1b[90;40mh"
     "\x1b[0m\n"},
    {"a blank changes the colour only for its background", "@X0Ea@X0B @X0Eb@X1B @X0Bc",
     "a b c\n", "\x1b[93;40ma b\x1b[96;44m \x1b[96;40mc\x1b[0m\n"},
    {"blanks on a colour at a row's end stay in colour, not in plain text", "a|20  \r\n",
     "a\n", "\x1b[37;40ma\x1b[37;41m  \x1b[0m\n"},
    {"gaps left by @POS are blank", "a@POS:5@b", "a   b\n", "\x1b[37;40ma   b\x1b[0m\n"},
};

TEST(screentext, plainAndColouredRows) {
  for (const textcase& c : cases) {
    screen grid = shownscreen(c.input);
    EXPECT_EQ(screentext(grid, false), c.plain) << c.what;
    EXPECT_EQ(screentext(grid, true), c.colour) << c.what;
  }
}

// The first row of a demo bulletin, as its style line colours it.
TEST(screentext, aBulletinRow) {
  screen grid = shownscreen(
      "@X0F  1. @X0BAnn Archer          @POS:21@@X08[@X0E     50000@X08] @POS:32@@X08[@X0A         2"
      "@X08] @X08[@X0D47.62@X08]@POS:60@@X0C\xDB\xDB\xDB@X0C\xDB\r\n");
  EXPECT_EQ(screentext(grid, false), "  1. Ann Archer          [     50000] [         2] [47.62] ████\n");
  EXPECT_EQ(screentext(grid, true),
            "\x1b[97;40m  1. \x1b[96;40mAnn Archer          \x1b[90;40m[     \x1b[93;40m50000"
            "\x1b[90;40m] [         \x1b[92;40m2\x1b[90;40m] [\x1b[95;40m47.62\x1b[90;40m] "
            "\x1b[91;40m████\x1b[0m\n");
}

TEST(sgrofcell, everyForegroundOnEveryBackground) {
  EXPECT_EQ(sgrofcell(0, 0), "\x1b[30;40m");
  EXPECT_EQ(sgrofcell(7, 7), "\x1b[37;47m");
  EXPECT_EQ(sgrofcell(8, 1), "\x1b[90;44m");
  EXPECT_EQ(sgrofcell(15, 4), "\x1b[97;41m");
  EXPECT_EQ(sgrofcell(14, 6), "\x1b[93;43m");
}

}  // namespace
