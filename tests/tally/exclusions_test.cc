/*
 * Loads exclusion lists from an in-memory file system and checks the names kept, the status and
 * error text returned, and that the file is closed again. One table covers how bytes become names
 * and another how a load fails; a large list between them tests exact look-up.
 */
#include "tally/exclusions.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "support/memfiles.h"

namespace {

// Copies the names into an ordered set, so that comparisons do not depend on the order in which
// the list holds them.
std::set<std::string> names(const exclusions& list) {
  return std::set<std::string>(list.names.begin(), list.names.end());
}

struct listcase {
  const char* what;
  std::string bytes;
  std::set<std::string> names;
};

TEST(loadexclusions, oneNamePerLineAsDosText) {
  // Both lengths must come back as whole names. A directory list, by contrast, cuts a line into
  // pieces of 99 characters.
  const std::string long1(250, 'L');
  const std::string long2(99, 'M');
  // The NUL case gives its lengths explicitly, 5 bytes in and 3 expected, because a string made
  // from a bare literal would end at the NUL.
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
    // A new file system for each case, so openinputs counts only what this load left open.
    memfiles files;
    files.addfile("dlboard.exc", c.bytes);
    exclusions list;
    EXPECT_EQ(loadexclusions(list, files, "dlboard.exc"), exclusionstatus::loaded) << c.what;
    EXPECT_EQ(names(list), c.names) << c.what;
    EXPECT_EQ(files.openinputs(), 0u) << c.what << ": the file is closed";
  }
}

TEST(loadexclusions, aHundredThousandNamesAreLookedUpExactly) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "GUEST" + std::to_string(i) + "\r\n";
  memfiles files;
  files.addfile("dlboard.exc", text);
  files.readchunk = 4096;  // many reads, names cut across them
  exclusions list;
  ASSERT_EQ(loadexclusions(list, files, "dlboard.exc"), exclusionstatus::loaded);
  // The numbers 0 to 99999 give 100000 different names, so a name lost or split at a read boundary
  // would change this count or one of the look-ups below.
  EXPECT_EQ(list.names.size(), 100000u);
  EXPECT_TRUE(isexcluded(list, "GUEST0"));
  EXPECT_TRUE(isexcluded(list, "GUEST99999"));
  // Near misses: a number one past the last, a bare prefix, another case, a trailing blank and the
  // empty name. A look-up that matched loosely would accept one of them.
  EXPECT_FALSE(isexcluded(list, "GUEST100000"));
  EXPECT_FALSE(isexcluded(list, "GUEST"));
  EXPECT_FALSE(isexcluded(list, "guest0"));
  EXPECT_FALSE(isexcluded(list, "GUEST0 "));
  EXPECT_FALSE(isexcluded(list, ""));
}

struct failurecase {
  const char* what;
  // Puts the file system into the state under test before the load; doing nothing leaves the file
  // absent.
  std::function<void(memfiles&)> prepare;
  exclusionstatus status;
  std::string error;
};

// A missing file has a status of its own and no error text, so a caller can tell it from a file
// that exists but cannot be used.
TEST(loadexclusions, aFileThatIsThereButCannotBeReadIsAnError) {
  const failurecase cases[] = {
      {"no file", [](memfiles&) {}, exclusionstatus::absent, ""},
      {"a directory", [](memfiles& files) { files.adddirectory("dlboard.exc"); },
       exclusionstatus::cannotopen, "Is a directory"},
      {"a FIFO", [](memfiles& files) { files.addother("dlboard.exc"); },
       exclusionstatus::cannotopen, "Not a regular file"},
      {"no permission",
       [](memfiles& files) {
         files.addfile("dlboard.exc", "SYSOP\r\n");
         files.refusepath = files.absolute("dlboard.exc");
       },
       exclusionstatus::cannotopen, "Permission denied"},
      {"a read failing part way",
       [](memfiles& files) {
         files.addfile("dlboard.exc", "SYSOP\r\nGUEST\r\n");
         files.failreadpath = files.absolute("dlboard.exc");
         // The first line takes 7 bytes, so the read fails one byte into GUEST. SYSOP has arrived
         // whole by then, yet the list must still come back empty.
         files.failreadat = 8;
       },
       exclusionstatus::readerror, "Input/output error"},
  };
  for (const failurecase& c : cases) {
    memfiles files;
    c.prepare(files);
    exclusions list;
    EXPECT_EQ(loadexclusions(list, files, "dlboard.exc"), c.status) << c.what;
    EXPECT_EQ(list.error, c.error) << c.what;
    EXPECT_TRUE(list.names.empty()) << c.what << ": nobody is left out on a guess";
    EXPECT_EQ(files.openinputs(), 0u) << c.what;
  }
}

}  // namespace
