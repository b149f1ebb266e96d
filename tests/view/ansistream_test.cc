/*
 * Feeds bytes through a display and checks the ANSI stream that ansistream makes of the resulting
 * screen. The cases state the stream without its tail of resets, which is added at the comparison,
 * and a last test checks that this tail alone fills the final 128 bytes.
 */
#include "view/ansistream.h"

#include <gtest/gtest.h>

#include <string>

#include "view/display.h"

namespace {

screen shownscreen(std::string_view bytes) {
  display shown;
  showbytes(shown, bytes);
  // Tells the display that no more bytes follow, so a code left unfinished is settled before the
  // grid is taken.
  endbytes(shown);
  return shown.grid;
}

std::string resets() {
  std::string tail;
  // One reset is 4 bytes long, so 32 of them make the 128 bytes a renderer searches.
  for (int i = 0; i < 32; ++i) tail += "\x1b[0m";
  return tail;
}

struct streamcase {
  const char* what;
  std::string input;
  std::string expected;  // before the closing resets
};

const std::string eighty(80, 'x');

// Each colour change begins with 0, which clears the bold of the cells before it: after bright
// white "ab", the plain red "c" on blue is 0;31;44. Without the 0 it would turn out bright.
const streamcase cases[] = {
    {"an empty screen is one blank row", "", "\x1b[0;37;40m "},
    {"codes resolved, colours as SGR 0, bold for bright, 3x, 4x",
     "@X0Fab@X14c\x1b[1;31md|08e", "\x1b[0;1;37;40mab\x1b[0;31;44mc\x1b[0;1;31;44md\x1b[0;1;30;44me"},
    {"rows apart by LF, blanks on black at their ends left out", "a   \r\n\r\nb  ",
     "\x1b[0;37;40ma\n\nb"},
    {"a full row takes no LF: the renderer wraps it", eighty + "\r\ny",
     "\x1b[0;37;40m" + eighty + "y"},
    {"an empty last row still gets a cell, so the picture has its row", "a\r\n\x1b[K",
     "\x1b[0;37;40ma\n "},
    {"blanks in a colour are sent", "\x1b[44m\x1b[2K", "\x1b[0;37;44m" + std::string(80, ' ')},
    {"a NUL is sent as a blank; code page 437 bytes as they are",
     std::string("\0\xDB\xB0", 3), "\x1b[0;37;40m \xDB\xB0"},
};

TEST(ansistream, theScreenAsAPlainAnsiStream) {
  for (const streamcase& c : cases) {
    EXPECT_EQ(ansistream(shownscreen(c.input)), c.expected + resets()) << c.what;
  }
}

// A renderer looks for a SAUCE record in the last 128 bytes: a bulletin that
// happens to end in that text must not be taken for one.
TEST(ansistream, endsInResetsWhateverTheLastRowHolds) {
  // The trailing blanks are not sent, so without the resets the record's text would stand close to
  // the end.
  std::string stream = ansistream(shownscreen("SAUCE00 title" + std::string(60, ' ')));
  ASSERT_GE(stream.size(), 128u);
  EXPECT_EQ(stream.substr(stream.size() - 128), resets());
}

}  // namespace
