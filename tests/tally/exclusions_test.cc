#include "tally/exclusions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>

#include "support/fakefiles.h"
#include "support/scratch.h"
#include "support/tallies.h"

namespace {

std::set<std::string> names(const exclusions& list) {
  return std::set<std::string>(list.names.begin(), list.names.end());
}

struct listcase {
  const char* what;
  std::string bytes;
  std::set<std::string> names;
};

TEST(loadexclusions, oneNamePerLineAsDosText) {
  const std::string long1(250, 'L');
  const std::string long2(99, 'M');
  const listcase cases[] = {
      {"CR LF lines", "SYSOP\r\nGUEST\r\n", {"SYSOP", "GUEST"}},
      {"the last line without its LF", "SYSOP\r\nGUEST", {"SYSOP", "GUEST"}},
      {"an empty file", "", {}},
      {"blank lines and lines of blanks are no names", "\r\n   \r\n \nSYSOP\r\n\r\n", {"SYSOP"}},
      {"blanks around a name are part of it", " SYSOP\r\nGUEST \r\n", {" SYSOP", "GUEST "}},
      {"a tab is no blank", "\t\r\n", {"\t"}},
      {"case is kept", "Sysop\r\nSYSOP\r\n", {"Sysop", "SYSOP"}},
      {"CR dropped wherever it stands", "SYS\rOP\r\r\n", {"SYSOP"}},
      {"a Ctrl-Z ends the file", "SYSOP\r\n\x1aGUEST\r\n", {"SYSOP"}},
      {"a byte-order mark at the start is passed over", "\xEF\xBB\xBFSYSOP\r\n", {"SYSOP"}},
      {"code page 437 bytes", "J\x81rgen\r\n\xDB\xFF\r\n", {"J\x81rgen", "\xDB\xFF"}},
      {"a NUL is an ordinary byte", std::string("A\0B\r\n", 5), {std::string("A\0B", 3)}},
      {"a line longer than one read is one name", long1 + "\r\nSYSOP\r\n", {long1, "SYSOP"}},
      {"a line of exactly 99 characters", long2 + "\r\n" + long2, {long2}},
      {"a name twice", "SYSOP\r\nSYSOP\r\n", {"SYSOP"}},
  };
  for (const listcase& c : cases) {
    scratchdir dir;
    dir.write("dlboard.exc", c.bytes);
    fakefiles files;
    exclusions list;
    int before = openhandles();
    EXPECT_EQ(loadexclusions(list, files, dir.path("dlboard.exc")), exclusionstatus::loaded)
        << c.what;
    EXPECT_EQ(names(list), c.names) << c.what;
    EXPECT_EQ(openhandles(), before) << c.what << ": the file is closed";
  }
}

TEST(loadexclusions, aHundredThousandNamesAreLookedUpExactly) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "GUEST" + std::to_string(i) + "\r\n";
  scratchdir dir;
  dir.write("dlboard.exc", text);
  fakefiles files;
  exclusions list;
  ASSERT_EQ(loadexclusions(list, files, dir.path("dlboard.exc")), exclusionstatus::loaded);
  EXPECT_EQ(list.names.size(), 100000u);
  EXPECT_TRUE(isexcluded(list, "GUEST0"));
  EXPECT_TRUE(isexcluded(list, "GUEST99999"));
  EXPECT_FALSE(isexcluded(list, "GUEST100000"));
  EXPECT_FALSE(isexcluded(list, "GUEST"));
  EXPECT_FALSE(isexcluded(list, "guest0"));
  EXPECT_FALSE(isexcluded(list, "GUEST0 "));
  EXPECT_FALSE(isexcluded(list, ""));
}

struct failurecase {
  const char* what;
  void (*prepare)(const scratchdir& dir, fakefiles& files);
  exclusionstatus status;
  std::string error;
};

TEST(loadexclusions, aFileThatIsThereButCannotBeReadIsAnError) {
  const failurecase cases[] = {
      {"no file", [](const scratchdir&, fakefiles&) {}, exclusionstatus::absent, ""},
      {"a directory", [](const scratchdir& dir, fakefiles&) { dir.mkdir("dlboard.exc"); },
       exclusionstatus::cannotopen, "Is a directory"},
      {"a FIFO",
       [](const scratchdir& dir, fakefiles&) {
         ASSERT_EQ(mkfifo(dir.path("dlboard.exc").c_str(), 0644), 0);
       },
       exclusionstatus::cannotopen, "Not a regular file"},
      {"no permission",
       [](const scratchdir& dir, fakefiles& files) {
         dir.write("dlboard.exc", "SYSOP\r\n");
         files.refusesuffix = "dlboard.exc";
       },
       exclusionstatus::cannotopen, "Permission denied"},
      {"a read failing part way",
       [](const scratchdir& dir, fakefiles& files) {
         dir.write("dlboard.exc", "SYSOP\r\nGUEST\r\n");
         files.failreadsuffix = "dlboard.exc";
         files.failreadafter = 8;
       },
       exclusionstatus::readerror, "Input/output error"},
  };
  for (const failurecase& c : cases) {
    scratchdir dir;
    fakefiles files;
    c.prepare(dir, files);
    exclusions list;
    int before = openhandles();
    EXPECT_EQ(loadexclusions(list, files, dir.path("dlboard.exc")), c.status) << c.what;
    EXPECT_EQ(list.error, c.error) << c.what;
    EXPECT_TRUE(list.names.empty()) << c.what << ": nobody is left out on a guess";
    EXPECT_EQ(openhandles(), before) << c.what;
  }
}

}  // namespace
