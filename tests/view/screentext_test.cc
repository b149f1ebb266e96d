/*
 * Builds screens through a display and compares the text screentext makes of them, plain with
 * false and coloured with true. The shared table covers the rules one by one, a full bulletin row
 * shows them together, and sgrofcell is checked by itself on a few colour pairs.
 */
#include "view/screentext.h"

#include <gtest/gtest.h>

#include <string>

#include "view/display.h"
#include "view/screencases.h"

namespace {

screen shownscreen(std::string_view bytes) {
  display shown;
  showbytes(shown, bytes);
  endbytes(shown);
  return shown.grid;
}

TEST(screentext, plainAndColouredRows) {
  for (const screencase& c : screencases) {
    screen grid = shownscreen(c.input);
    EXPECT_EQ(screentext(grid, false), c.plain) << c.what;
    EXPECT_EQ(screentext(grid, true), c.colour) << c.what;
  }
}

// The first row of a demo bulletin, as its style line colours it.
TEST(screentext, aBulletinRow) {
  // @POS:21 and @POS:32 are met with the cursor already at columns 26 and 39, so they move
  // nothing. @POS:60 is met at column 59 and leaves one blank before the bars.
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
  // Foregrounds 8 to 15 become 90 to 97 rather than bold. DOS 14 is 8 + 6, and 6 is yellow, 3 in
  // ANSI, hence 93.
  EXPECT_EQ(sgrofcell(0, 0), "\x1b[30;40m");
  EXPECT_EQ(sgrofcell(7, 7), "\x1b[37;47m");
  EXPECT_EQ(sgrofcell(8, 1), "\x1b[90;44m");
  EXPECT_EQ(sgrofcell(15, 4), "\x1b[97;41m");
  EXPECT_EQ(sgrofcell(14, 6), "\x1b[93;43m");
}

}  // namespace
