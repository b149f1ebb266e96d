#include "text/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct escapecase {
  std::string text;
  std::string shown;
};

TEST(appendhexescape, writesTwoLowerCaseDigits) {
  std::string out;
  for (unsigned char byte : {0x00, 0x09, 0x1b, 0x7f, 0x9b, 0xab, 0xff}) appendhexescape(out, byte);
  EXPECT_EQ(out, "\\x00\\x09\\x1b\\x7f\\x9b\\xab\\xff");
}

TEST(utf8length, findsWellFormedSequencesOnly) {
  struct lengthcase {
    std::string text;
    std::size_t length;  // of the sequence at the start
  } cases[] = {
      {"a", 0},                      // ASCII is no sequence
      {"\xc3\xa9", 2},               // U+00E9
      {"\xc2\x80", 2},               // U+0080, a C1 control, is well formed
      {"\xe2\x80\x9c", 3},           // U+201C
      {"\xef\xbf\xbf", 3},           // U+FFFF
      {"\xf0\x9f\x98\x80", 4},       // U+1F600
      {"\xf4\x8f\xbf\xbf", 4},       // U+10FFFF, the last
      {"\xc3\xa9z", 2},              // followed by more
      {"\x80", 0},                   // a continuation byte alone
      {"\xc1\x9b", 0},               // overlong, two bytes
      {"\xe0\x80\x9b", 0},           // overlong, three bytes
      {"\xf0\x80\x80\x80", 0},       // overlong, four bytes
      {"\xed\xa0\x80", 0},           // a surrogate
      {"\xf4\x90\x80\x80", 0},       // past U+10FFFF
      {"\xf5\x80\x80\x80", 0},       // no lead byte
      {"\xe2\x80", 0},               // cut short
      {"\xc2", 0},                   // a lead byte alone
      {"\xc3z", 0},                  // not followed by a continuation byte
  };
  for (const lengthcase& c : cases) {
    EXPECT_EQ(utf8length(c.text, 0), c.length) << escapenonutf8(c.text);
  }
  // The sequence is looked for where it is asked for, within the text.
  EXPECT_EQ(utf8length("ab\xc3\xa9", 2), 2u);
  EXPECT_EQ(utf8length("ab\xc3\xa9", 3), 0u);
}

TEST(utf8control, isTheUtf8FormOfAC1Control) {
  EXPECT_TRUE(utf8control("\xc2\x80", 0));
  EXPECT_TRUE(utf8control("a\xc2\x9b", 1));
  EXPECT_TRUE(utf8control("\xc2\x9f", 0));
  EXPECT_FALSE(utf8control("\xc2\xa0", 0));  // U+00A0, no control
  EXPECT_FALSE(utf8control("\xc3\x80", 0));  // U+00C0
  EXPECT_FALSE(utf8control("\xc2", 0));      // cut short
  EXPECT_FALSE(utf8control("\x9b", 0));      // a lone byte is no UTF-8 form
}

TEST(escapecontrols, escapesTheC0ControlsAndDelOnly) {
  const escapecase cases[] = {
      {"", ""},
      {"human", "human"},
      {"a\tb\r\n", "a\\x09b\\x0d\\x0a"},
      {std::string("n\0l", 3), "n\\x00l"},
      {"\x1b[2J\x1f\x20\x7e\x7f", "\\x1b[2J\\x1f ~\\x7f"},
      {"say \"hi\" C:\\BBS", "say \"hi\" C:\\BBS"},
      {"\x80\x9b\xc2\x9b\xc3\xa9\xff", "\x80\x9b\xc2\x9b\xc3\xa9\xff"},
  };
  for (const escapecase& c : cases) EXPECT_EQ(escapecontrols(c.text), c.shown) << c.shown;
}

TEST(escapenonutf8, keepsUtf8CharactersAndEscapesEveryOtherHighByte) {
  const escapecase cases[] = {
      {"", ""},
      {"plain \x1b[2J \"x\"", "plain \x1b[2J \"x\""},  // ASCII stays, controls too
      {"\xc3\xa9\xe2\x80\x9c\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x80\x9c\xf0\x9f\x98\x80"},
      {"\x80\xe9\xff", "\\x80\\xe9\\xff"},
      {"a\xc2\x80z\xc2\x9b" "2J\xc2\x9f", "a\\xc2\\x80z\\xc2\\x9b" "2J\\xc2\\x9f"},
      {"\xc2\xa0", "\xc2\xa0"},
      {"\xc1\x9b|\xe0\x80\x9b|\xed\xa0\x80|\xe2\x80|\xc2",
       "\\xc1\\x9b|\\xe0\\x80\\x9b|\\xed\\xa0\\x80|\\xe2\\x80|\\xc2"},
  };
  for (const escapecase& c : cases) EXPECT_EQ(escapenonutf8(c.text), c.shown) << c.shown;
}

}  // namespace
