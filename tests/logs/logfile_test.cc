/*
 * Checks how openlogfile and readlogline cut a log into numbered lines. The helper readall opens a
 * file from a memfiles, reads until the end or an error, and joins the results into one string
 * that a test can compare. The tests vary the size of the reads, go just past the length limit,
 * and make a read fail part way.
 */
#include "logs/logfile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memfiles.h"

namespace {

// Every line of the file at path as "N:text|", a too-long line as "N:long|".
std::string readall(memfiles& files, const std::string& path) {
  logfile file;
  inputfailure failure;
  if (!openlogfile(file, files, path, failure)) return "not opened: " + failure.error;
  std::string shown;
  std::string_view line;
  // The lines gathered so far are kept in front of an error, so a test can see how far the reading
  // came.
  for (;;) {
    logstatus status = readlogline(file, line);
    if (status == logstatus::end) return shown;
    if (status == logstatus::error) return shown + "error: " + file.error;
    shown += std::to_string(file.lineno) + ":" +
             (status == logstatus::toolong ? std::string("long") : std::string(line)) + "|";
  }
}

TEST(readlogline, cutsAtLineFeedsWhateverTheReadsGive) {
  struct linecase {
    std::string bytes;
    std::string expected;
  };
  // An empty file has no lines, but an empty line between two others counts. The last line needs
  // no LF, and a byte order mark at the start is dropped. The strings with a NUL need explicit
  // lengths, 8 and 10, or they would end at the NUL.
  const linecase cases[] = {
      {"", ""},
      {"a\r\nb\n\nc", "1:a|2:b|3:|4:c|"},
      {"\xEF\xBB\xBF@  header\r\n", "1:@  header|"},
      {"a\rb\r\r\n", "1:a\rb\r|"},  // only the CR before the LF is the line end's
      {std::string("n\0ul\x1a z\n", 8), std::string("1:n\0ul\x1a z|", 10)},
  };
  // Small chunks can part a CR from its LF or split the byte order mark, and the result must not
  // change.
  for (std::size_t chunk : {0, 1, 3, 4096}) {
    for (const linecase& c : cases) {
      memfiles files;
      files.readchunk = chunk;
      files.addfile("/bbs/log", c.bytes);
      EXPECT_EQ(readall(files, "/bbs/log"), c.expected) << "chunk " << chunk;
    }
  }
}

// A line of exactly longestlogline bytes is still given whole; one byte more is too long. Such a
// line keeps its number, so the next is 4, and a too-long line at the end without an LF is
// reported as well.
TEST(readlogline, passesOverALineLongerThanAnyPackageWritesWithoutHoldingIt) {
  std::string longest(longestlogline, 'x');
  memfiles files;
  files.readchunk = 1000;
  files.addfile("/bbs/log", "first\n" + longest + "\n" + longest + "y\r\nlast\n" +
                                std::string(1 << 20, 'z'));
  EXPECT_EQ(readall(files, "/bbs/log"), "1:first|2:" + longest + "|3:long|4:last|5:long|");
}

TEST(readlogline, tellsAFailedReadFromTheEnd) {
  memfiles files;
  files.addfile("/bbs/log", "one\ntwo\nthree\n");
  files.failreadpath = "/bbs/log";
  // Byte 5 lies inside "two", since "one" and its LF take the first four. The first line must
  // arrive, and the failure must not look like the end of the file.
  files.failreadat = 5;
  std::string shown = readall(files, "/bbs/log");
  EXPECT_EQ(shown.substr(0, 6), "1:one|");
  EXPECT_NE(shown.find("error: "), std::string::npos) << shown;
  EXPECT_EQ(files.openinputs(), 0u);
}

}  // namespace
