#include "text/quotepath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct quotecase {
  std::string path;
  std::string quoted;
};

TEST(quotepath, showsWhatAConsoleWouldHide) {
  const quotecase cases[] = {
      {"C:/BBS/DOWNLOAD.TXT", "\"C:/BBS/DOWNLOAD.TXT\""},
      {"", "\"\""},
      {"log.txt ", "\"log.txt \""},
      {"log.txt\r", "\"log.txt\\x0d\""},
      {"a\tb\nc", "\"a\\x09b\\x0ac\""},
      {std::string("a\0b", 3), "\"a\\x00b\""},
      {"\x1f\x20\x7e\x7f", "\"\\x1f ~\\x7f\""},
      {"say \"hi\"", "\"say \\x22hi\\x22\""},
#ifdef _WIN32
      {"C:\\BBS", "\"C:\\BBS\""},  // the separator of a Windows path stays
#else
      {"C:\\BBS", "\"C:\\x5cBBS\""},
#endif
#ifdef _WIN32
      // Code-page letters on Windows, every one of them.
      {"\x80\xe9\xff", "\"\x80\xe9\xff\""},
      {"a\xc2\x9b" "2J", "\"a\xc2\x9b" "2J\""},
      {"\x9b\x9d\x9f", "\"\x9b\x9d\x9f\""},
#else
      // A lone C1 control is escaped; other high bytes (code page 437
      // letters of a DOS name) stay.
      {"\x80\xe9\xff", "\"\\x80\xe9\xff\""},
      {"\x9b" "2J\x9d" "0;t\x9c\x9f\xa0", "\"\\x9b" "2J\\x9d" "0;t\\x9c\\x9f\xa0\""},
      // Both bytes of the UTF-8 forms of C1, U+0080 to U+009F.
      {"a\xc2\x80z\xc2\x9b" "2J\xc2\x9f", "\"a\\xc2\\x80z\\xc2\\x9b" "2J\\xc2\\x9f\""},
      // Characters of UTF-8 stay whole, continuation bytes 80-9F included:
      // U+00A0, U+00E9, U+201C, U+1F600.
      {"\xc2\xa0\xc3\xa9\xe2\x80\x9c\xf0\x9f\x98\x80",
       "\"\xc2\xa0\xc3\xa9\xe2\x80\x9c\xf0\x9f\x98\x80\""},
      // No character there: an overlong form, a surrogate, a sequence cut
      // short, a lead byte alone; their bytes 80-9F are lone bytes.
      {"\xc1\x9b|\xe0\x80\x9b|\xed\xa0\x80|\xe2\x80|\xc2",
       "\"\xc1\\x9b|\xe0\\x80\\x9b|\xed\xa0\\x80|\xe2\\x80|\xc2\""},
#endif
      {"files/gmaes/", "\"files/gmaes/\""},
  };
  for (const quotecase& c : cases) EXPECT_EQ(quotepath(c.path), c.quoted) << c.quoted;
}

// boardview shows names with the same escapes, without the quotes.
TEST(quotepath, escapepathIsTheQuotingWithoutItsQuotes) {
  EXPECT_EQ(escapepath("bad\x1b[2Jname \"x\""), "bad\\x1b[2Jname \\x22x\\x22");
#ifdef _WIN32
  EXPECT_EQ(escapepath("C:\\BBS\\graph\\dndat1"), "C:\\BBS\\graph\\dndat1");
  EXPECT_EQ(escapepath("a\x9b\xc2\x9b"), "a\x9b\xc2\x9b");
#else
  EXPECT_EQ(escapepath("C:\\BBS"), "C:\\x5cBBS");
  EXPECT_EQ(escapepath("a\x9b\xc2\x9b\xc3\xa9"), "a\\x9b\\xc2\\x9b\xc3\xa9");
#endif
}

TEST(quotepath, aDetailRowIsIndentedQuotedAndGivesTheReason) {
  EXPECT_EQ(detailrow("C:/BBS/DOWNLOAD.TXT", "No such file or directory"),
            "  \"C:/BBS/DOWNLOAD.TXT\": No such file or directory");
  EXPECT_EQ(detailrow("./dlboard.cfg ", "Is a directory"), "  \"./dlboard.cfg \": Is a directory");
}

}  // namespace
