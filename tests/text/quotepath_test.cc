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
      {"\x80\xe9\xff", "\"\x80\xe9\xff\""},
      {"files/gmaes/", "\"files/gmaes/\""},
  };
  for (const quotecase& c : cases) EXPECT_EQ(quotepath(c.path), c.quoted) << c.quoted;
}

// boardview shows names with the same escapes, without the quotes.
TEST(quotepath, escapepathIsTheQuotingWithoutItsQuotes) {
  EXPECT_EQ(escapepath("bad\x1b[2Jname \"x\""), "bad\\x1b[2Jname \\x22x\\x22");
#ifdef _WIN32
  EXPECT_EQ(escapepath("C:\\BBS\\graph\\dndat1"), "C:\\BBS\\graph\\dndat1");
#else
  EXPECT_EQ(escapepath("C:\\BBS"), "C:\\x5cBBS");
#endif
}

TEST(quotepath, aDetailRowIsIndentedQuotedAndGivesTheReason) {
  EXPECT_EQ(detailrow("C:/BBS/DOWNLOAD.TXT", "No such file or directory"),
            "  \"C:/BBS/DOWNLOAD.TXT\": No such file or directory");
  EXPECT_EQ(detailrow("./dlboard.cfg ", "Is a directory"), "  \"./dlboard.cfg \": Is a directory");
}

}  // namespace
