/*
 * Reads configuration text held in memory through openconfig, the readers for a number, a path and
 * a style line, and closeconfig. Each reader takes the next line, so the calls must follow the
 * order of the file; past its end they still succeed and give 0 or empty text. A failed read, by
 * contrast, gives false, and the input must be released by the close in either case.
 */
#include "text/config.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/memfiles.h"
#include "support/scratch.h"

namespace {

using tokens = std::array<std::string, 8>;

tokens asarray(const styleline& s) {
  return {s.rankstyle, s.namestyle, s.bytesstyle, s.countstyle,
          s.pctstyle,  s.barstyle,  s.framestyle, s.sparetoken};
}

struct stylecase {
  const char* what;
  std::string line;
  tokens expected;
};

// The blank is the one separator, so a line feed directly after a word becomes part of that word.
// After X and a blank it would start a ninth token and is dropped, as Y and Z are.
TEST(readstyleline, splitsAtBlanksAndKeepsTheLineEnd) {
  const stylecase cases[] = {
      {"single blanks", "R N B C P G F X\r\n", {"R", "N", "B", "C", "P", "G", "F", "X\n"}},
      {"runs of blanks", "R   N B  C P G F    X\n", {"R", "N", "B", "C", "P", "G", "F", "X\n"}},
      {"leading blanks", "   R N B C P G F X\n", {"R", "N", "B", "C", "P", "G", "F", "X\n"}},
      {"a tab is part of a token", "R\tN B C P G F X\n", {"R\tN", "B", "C", "P", "G", "F", "X\n", ""}},
      {"seven words: LF ends framestyle", "R N B C P G F\n", {"R", "N", "B", "C", "P", "G", "F\n", ""}},
      {"eight words and a blank", "R N B C P G F X \n", {"R", "N", "B", "C", "P", "G", "F", "X"}},
      {"more than eight", "R N B C P G F X Y Z\n", {"R", "N", "B", "C", "P", "G", "F", "X"}},
      {"empty line", "\n", {"\n", "", "", "", "", "", "", ""}},
      {"blanks only", "    \n", {"\n", "", "", "", "", "", "", ""}},
      {"no line end at the end of the file", "R N", {"R", "N", "", "", "", "", "", ""}},
      {"nothing left: eight empty tokens", "", {"", "", "", "", "", "", "", ""}},
  };
  for (const stylecase& c : cases) {
    memfiles files;
    files.addfile("cfg", c.line);
    configfile config;
    bool opened = openconfig(config, files, "cfg");
    EXPECT_TRUE(opened) << c.what;
    if (!opened) continue;
    styleline style;
    // The empty file expects eight empty tokens, so this value must be overwritten even when no
    // line is left.
    style.rankstyle = "stale";
    EXPECT_TRUE(readstyleline(config, style)) << c.what;
    EXPECT_EQ(asarray(style), c.expected) << c.what;
    closeconfig(config);
    EXPECT_EQ(files.openinputs(), 0u) << c.what;
  }
}

TEST(config, readsTheHeaderAndTreatsMissingLinesAsEmpty) {
  memfiles files;
  files.addfile("cfg", "12\r\nC:\\BBS\\DOWNLOAD.TXT \r\n");
  configfile config;
  ASSERT_TRUE(openconfig(config, files, "cfg"));
  // The starting values differ from the expected 0, so a reader that left its target alone at the
  // end of the file would be noticed.
  std::uint32_t toplimit = 99, four = 99, five = 99;
  std::string log = "stale", dlpath = "stale";
  ASSERT_TRUE(readnumberline(config, toplimit));
  ASSERT_TRUE(readpathline(config, log));
  ASSERT_TRUE(readpathline(config, dlpath));
  ASSERT_TRUE(readnumberline(config, four));
  ASSERT_TRUE(readnumberline(config, five));
  EXPECT_EQ(toplimit, 12u);
  EXPECT_EQ(log, hostform("C:\\BBS\\DOWNLOAD.TXT "));  // the blank stays part of the path
  EXPECT_EQ(dlpath, "");
  EXPECT_EQ(four, 0u);
  EXPECT_EQ(five, 0u);
  closeconfig(config);
  EXPECT_EQ(files.openinputs(), 0u);
}

TEST(config, aReadFailingPartWayIsReported) {
  memfiles files;
  files.addfile("cfg", "12\nlog.txt\ndlpath.txt\n0\n1\n");
  files.failreadpath = files.absolute("cfg");
  // Two bytes into log.txt, after the 3 bytes of the first line. The number must still be
  // delivered, and the error shows with the line it falls in.
  files.failreadat = 5;
  configfile config;
  ASSERT_TRUE(openconfig(config, files, "cfg"));
  std::uint32_t toplimit = 0;
  std::string path;
  EXPECT_TRUE(readnumberline(config, toplimit));
  EXPECT_FALSE(readpathline(config, path));
  closeconfig(config);
  EXPECT_EQ(files.openinputs(), 0u);
}

}  // namespace
