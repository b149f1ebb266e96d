// What the built dlboard tells a sysop when something is wrong, run as cron
// would: each message with the row naming the path and the reason, the
// warnings about download directories, and an exclusion file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/childrun.h"
#include "support/scratch.h"

namespace {

// A BBS moved over from DOS unchanged: relative DOS paths, ANN and SYSOP
// downloaded GAME.ZIP (1000 bytes) today.
void makebbs(const scratchdir& dir) {
  dir.mkdir("graph");
  dir.write("graph/dndat1", "the old bulletin\r\n");
  dir.write("FILES/GAME.ZIP", std::string(1000, 'g'));
  dir.write("DLPATH.LST", "FILES\\\r\n");
  dir.write("dlboard.cfg", "10\r\nDOWNLOAD.TXT\r\nDLPATH.LST\r\n0\r\n1\r\nR N B C P G F X\r\n");
  std::string d = todaylogdate();
  dir.write("DOWNLOAD.TXT", "(D),ANN," + d + ",1,GAME.ZIP\r\n(D),SYSOP," + d + ",1,GAME.ZIP\r\n");
}

const std::string progress = "Processing download.txt [3    ]\nSorting users.\nWriting bulletin(s).\n";
std::string fullrow(const std::string& name) {
  std::string padded = name;
  padded.resize(19, ' ');
  return "R  1. N" + padded + " @POS:21@F[B      1000F] @POS:32@F[C         1F] F[P100.00F]"
         "@POS:60@G" + std::string(20, '\xDB') + "G\xDB\r\n";
}
const std::string bothrows =
    "R  1. NANN                 @POS:21@F[B      1000F] @POS:32@F[C         1F] F[P50.00F]"
    "@POS:60@G" + std::string(10, '\xDB') + "G\xDB\r\n"
    "R  2. NSYSOP               @POS:21@F[B      1000F] @POS:32@F[C         1F] F[P50.00F]"
    "@POS:60@G" + std::string(10, '\xDB') + "G\xB2\r\n";

struct messagecase {
  const char* what;
  std::function<void(const scratchdir&)> change;
  int status;
  std::string err;  // "<root>" stands for the BBS directory; paths in DOS form
                    // stand as they are on Windows, with '/' elsewhere
  std::string bulletin;
};

// Runs dlboard on the BBS changed as c says and checks what it says and
// leaves.
void check(const messagecase& c) {
  scratchdir dir;
  makebbs(dir);
  c.change(dir);
  childresult run = runchild(DLBOARD_BIN, {}, dir.root, nullptr, 60);
  EXPECT_EQ(run.status, c.status) << c.what;
  EXPECT_EQ(run.out, "") << c.what;
  EXPECT_EQ(run.err, dir.rooted(hostform(c.err))) << c.what;
  EXPECT_EQ(dir.read("graph/dndat1"), c.bulletin) << c.what;
}

TEST(messages, theBuiltProgramSaysWhatItTriedAndWhy) {
  const messagecase cases[] = {
      {"as it stands", [](const scratchdir&) {}, 0, progress, bothrows},
      {"a DOS log path that leads nowhere",
       [](const scratchdir& dir) {
         dir.write("dlboard.cfg",
                   "10\r\nC:\\BBS\\DOWNLOAD.TXT\r\nDLPATH.LST\r\n0\r\n1\r\nR N B C P G F X\r\n");
       },
       0,
       "Error opening downtxtfile\n  \"C:\\BBS\\DOWNLOAD.TXT\": No such file or directory\n"
       "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n",
       ""},
      {"a misspelt download directory and one without its '/'",
       [](const scratchdir& dir) { dir.write("DLPATH.LST", "FILSE\\\r\nFILES\\\r\nFILES\r\n"); }, 0,
       "Warning: download directory not found: \"FILSE\\\"\n" + progress, bothrows},
      {"a dlpath file saved empty",
       [](const scratchdir& dir) { dir.write("DLPATH.LST", ""); }, 0,
       "Warning: no download directories\n" + progress,
       "R  1. NANN                 @POS:21@F[B         0F] @POS:32@F[C         1F] F[P 0.00F]"
       "@POS:60@G\xB2\r\n"
       "R  2. NSYSOP               @POS:21@F[B         0F] @POS:32@F[C         1F] F[P 0.00F]"
       "@POS:60@G\xB1\r\n"},
      {"a configuration saved with a byte-order mark",
       [](const scratchdir& dir) { dir.write("dlboard.cfg", "\xEF\xBB\xBF" + dir.read("dlboard.cfg")); },
       0, progress, bothrows},
      {"the sysop left out", [](const scratchdir& dir) { dir.write("dlboard.exc", "SYSOP\r\n"); }, 0,
       progress, fullrow("ANN")},
      {"an exclusion file that is a directory",
       [](const scratchdir& dir) { dir.mkdir("dlboard.exc"); }, 255,
       "Error opening exclusion file\n  \"<root>/dlboard.exc\": Is a directory\n",
       "the old bulletin\r\n"},
#ifndef _WIN32
      {"an exclusion file that is a link to a missing file",
       [](const scratchdir& dir) {
         std::filesystem::create_symlink("nowhere.exc", dir.path("dlboard.exc"));
       },
       255, "Error opening exclusion file\n  \"<root>/dlboard.exc\": No such file or directory\n",
       "the old bulletin\r\n"},
#endif
      {"no graph directory",
       [](const scratchdir& dir) { std::filesystem::remove_all(dir.path("graph")); }, 255,
       progress + "Error opening bulletin file:: No such file or directory\n"
                  "  \"<root>/graph/dndat1\": No such file or directory\n",
       "<missing>"},
  };
  for (const messagecase& c : cases) check(c);
}

// C1 controls in a path, as a lone byte and in UTF-8, are shown escaped: a
// terminal would take them as commands. On Windows they are letters of the
// console's code page and stay.
TEST(messages, aPathWithC1ControlsIsShownWithThemEscaped) {
  scratchdir dir;
  makebbs(dir);
  dir.write("dlboard.cfg",
            "10\r\nLOG\x9b" "2J\xc2\x9d" "0;t\xc2\x9c.TXT\r\nDLPATH.LST\r\n0\r\n1\r\nR N B C P G F X\r\n");
  childresult run = runchild(DLBOARD_BIN, {}, dir.root, nullptr, 60);
  EXPECT_EQ(run.status, 0);
#ifdef _WIN32
  const std::string shown = "\"LOG\x9b" "2J\xc2\x9d" "0;t\xc2\x9c.TXT\"";
#else
  const std::string shown = "\"LOG\\x9b2J\\xc2\\x9d0;t\\xc2\\x9c.TXT\"";
#endif
  EXPECT_EQ(run.err, "Error opening downtxtfile\n  " + shown + ": No such file or directory\n"
                     "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n");
  EXPECT_EQ(dir.read("graph/dndat1"), "");
}

TEST(messages, aDlpathPathWithATrailingBlankIsShownWithIt) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows drops the trailing blank of a file name, so the path opens DLPATH.LST";
#endif
  check({"a dlpath path with a trailing blank",
         [](const scratchdir& dir) {
           dir.write("dlboard.cfg",
                     "10\r\nDOWNLOAD.TXT\r\nDLPATH.LST \r\n0\r\n1\r\nR N B C P G F X\r\n");
         },
         254, "Error opening dlpath file\n  \"DLPATH.LST \": No such file or directory\n",
         "the old bulletin\r\n"});
}

}  // namespace
