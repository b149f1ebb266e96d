// What a run tells the sysop, in-process and headless, byte for byte: the
// row after every error message that names the file and the system's
// reason, the warnings about the download directories, a byte-order mark in
// any input, and the users an exclusion file leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/headlessconsole.h"
#include "run/driver.h"
#include "support/fakefiles.h"
#include "support/scratch.h"
#include "support/tallies.h"

namespace {

std::string padded(std::uint64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  return std::string(width - std::min(width, digits.size()), ' ') + digits;
}

// One bulletin row under the style line "R N B C P G F X".
std::string row(std::uint64_t rank, std::string name, std::uint32_t bytes,
                const std::string& percent, int bar, unsigned char end) {
  name.resize(19, ' ');
  std::string blocks = bar ? "G" + std::string(static_cast<std::size_t>(bar), '\xDB') : "";
  return "R" + padded(rank, 3) + ". N" + name + " @POS:21@F[B" + padded(bytes, 10) +
         "F] @POS:32@F[C" + padded(1, 10) + "F] F[P" + percent + "F]@POS:60@" + blocks + "G" +
         static_cast<char>(end) + "\r\n";
}

// The three users of the log below, and the two left when SYSOP is.
const std::string allthree = row(1, "ANN", 1000, "40.00", 8, 0xDB) +
                             row(2, "SYSOP", 1000, "40.00", 8, 0xB2) +
                             row(3, "BOB", 500, "20.00", 4, 0xDB);
const std::string withoutsysop =
    row(1, "ANN", 1000, "66.67", 13, 0xDB) + row(2, "BOB", 500, "33.33", 7, 0xDB);
const std::string oldbulletin = "the old bulletin\r\n";
const std::string finished = "Processing download.txt [5    ]\nSorting users.\nWriting bulletin(s).\n";

// A BBS in a scratch directory on 15 March 1994, every path in its
// configuration absolute (the run is in-process, its paths taken from the
// test's working directory otherwise); stderr's rows are captured.
struct board {
  scratchdir dir;
  fakefiles files;
  fixedclock clock{{1994, 3, 15}};
  runstate state;
  std::string rows;

  board() {
    files.workingdir = dir.root;
    dir.write("graph/dndat1", oldbulletin);
    dir.write("files/GAME.ZIP", std::string(1000, 'g'));
    dir.write("files/S.ZIP", std::string(1000, 's'));
    dir.write("more/B.ZIP", std::string(500, 'b'));
    dir.write("dlpath.txt", dir.rooted("<root>/files/\r\n<root>/more/\r\n"));
    dir.write("log.txt",
              "(D),ANN,03-15-1994,1,GAME.ZIP\r\n(D),SYSOP,03-15-1994,1,S.ZIP\r\n"
              "(D),BOB,03-15-1994,1,B.ZIP\r\n(U),CAL,03-15-1994,1,GAME.ZIP\r\n");
    config("<root>/log.txt", "<root>/dlpath.txt");
  }
  void config(std::string_view logpath, std::string_view dlpathpath) {
    std::string text = "10\r\n" + std::string(logpath) + "\r\n" + std::string(dlpathpath) +
                       "\r\n0\r\n1\r\nR N B C P G F X\r\n";
    dir.write("dlboard.cfg", dir.rooted(text));
    dir.write("ulboard.cfg", dir.rooted(text));
  }
  int run(const variant& build = downloadvariant) {
    headlessconsole screen{[this](std::string_view text) { rows += text; }};
    runhost host{screen, files, clock};
    int status = runboard(build, host, state);
    screen.finish();
    return status;
  }
};

void makefifo(const scratchdir& dir, const std::string& name) {
  std::filesystem::remove(dir.path(name));
  ASSERT_EQ(mkfifo(dir.path(name).c_str(), 0644), 0) << name;
}

struct errorcase {
  const char* what;
  std::function<void(board&)> change;
  int status;
  std::string rows;      // "<root>" stands for the BBS directory
  std::string bulletin;  // graph/dndat1 afterwards
};

TEST(messages, everyErrorIsFollowedByThePathAndTheReason) {
  const std::string cfg = board().dir.read("dlboard.cfg");
  const errorcase cases[] = {
      {"no configuration", [](board& b) { std::remove(b.dir.path("dlboard.cfg").c_str()); }, 255,
       "Error opening cfgfile\n  \"<root>/dlboard.cfg\": No such file or directory\n",
       oldbulletin},
      {"a configuration that is a directory",
       [](board& b) {
         std::remove(b.dir.path("dlboard.cfg").c_str());
         b.dir.mkdir("dlboard.cfg");
       },
       255, "Error opening cfgfile\n  \"<root>/dlboard.cfg\": Is a directory\n", oldbulletin},
      {"a configuration that is a FIFO", [](board& b) { makefifo(b.dir, "dlboard.cfg"); }, 255,
       "Error opening cfgfile\n  \"<root>/dlboard.cfg\": Not a regular file\n", oldbulletin},
      {"a configuration the run may not read",
       [](board& b) { b.files.refusesuffix = "dlboard.cfg"; }, 255,
       "Error opening cfgfile\n  \"<root>/dlboard.cfg\": Permission denied\n", oldbulletin},
      {"an unreadable working directory: the paths begin with \".\"",
       [](board& b) { b.files.workingdir.assign(1, '.'); }, 255,
       "Error opening cfgfile\n  \"./dlboard.cfg\": No such file or directory\n", oldbulletin},
      {"a configuration read failing in the header",
       [](board& b) {
         b.files.failreadsuffix = "dlboard.cfg";
         b.files.failreadafter = 0;
       },
       255, "Error reading cfgfile\n  \"<root>/dlboard.cfg\": Input/output error\n", oldbulletin},
      {"a dlpath path with a trailing blank",
       [](board& b) { b.config("<root>/log.txt", "<root>/dlpath.txt "); }, 254,
       "Error opening dlpath file\n  \"<root>/dlpath.txt \": No such file or directory\n",
       oldbulletin},
      {"a dlpath path with a tab and a quote in it",
       [](board& b) { b.config("<root>/log.txt", "<root>/dl\"path\t.txt"); }, 254,
       "Error opening dlpath file\n  \"<root>/dl\\x22path\\x09.txt\": No such file or directory\n",
       oldbulletin},
      {"a DOS dlpath path, shown as the run used it",
       [](board& b) { b.config("<root>/log.txt", "C:\\BBS\\DLPATH.LST"); }, 254,
       "Error opening dlpath file\n  \"C:/BBS/DLPATH.LST\": No such file or directory\n",
       oldbulletin},
      {"an empty dlpath path", [](board& b) { b.config("<root>/log.txt", ""); }, 254,
       "Error opening dlpath file\n  \"\": No such file or directory\n", oldbulletin},
      {"a dlpath file that is a FIFO", [](board& b) { makefifo(b.dir, "dlpath.txt"); }, 254,
       "Error opening dlpath file\n  \"<root>/dlpath.txt\": Not a regular file\n", oldbulletin},
      {"a dlpath read failing",
       [](board& b) {
         b.files.failreadsuffix = "dlpath.txt";
         b.files.failreadafter = 4;
       },
       254, "Error reading dlpath file\n  \"<root>/dlpath.txt\": Input/output error\n",
       oldbulletin},
      {"an exclusion file that is a directory", [](board& b) { b.dir.mkdir("dlboard.exc"); }, 255,
       "Error opening exclusion file\n  \"<root>/dlboard.exc\": Is a directory\n", oldbulletin},
      {"an exclusion file that is a FIFO", [](board& b) { makefifo(b.dir, "dlboard.exc"); }, 255,
       "Error opening exclusion file\n  \"<root>/dlboard.exc\": Not a regular file\n",
       oldbulletin},
      {"an exclusion file the run may not read",
       [](board& b) {
         b.dir.write("dlboard.exc", "SYSOP\r\n");
         b.files.refusesuffix = "dlboard.exc";
       },
       255, "Error opening exclusion file\n  \"<root>/dlboard.exc\": Permission denied\n",
       oldbulletin},
      {"an exclusion read failing",
       [](board& b) {
         b.dir.write("dlboard.exc", "SYSOP\r\nGUEST\r\n");
         b.files.failreadsuffix = "dlboard.exc";
         b.files.failreadafter = 7;
       },
       255, "Error reading exclusion file\n  \"<root>/dlboard.exc\": Input/output error\n",
       oldbulletin},
      {"no log: the run goes on", [](board& b) { std::remove(b.dir.path("log.txt").c_str()); }, 0,
       "Error opening downtxtfile\n  \"<root>/log.txt\": No such file or directory\n"
       "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n",
       ""},
      {"a log that is a directory: the run goes on",
       [](board& b) {
         std::remove(b.dir.path("log.txt").c_str());
         b.dir.mkdir("log.txt");
       },
       0,
       "Error opening downtxtfile\n  \"<root>/log.txt\": Is a directory\n"
       "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n",
       ""},
      {"a log read failing after two lines",
       [](board& b) {
         b.files.failreadsuffix = "log.txt";
         b.files.failreadafter = 62;
       },
       255,
       "Processing download.txt [3    ]\nError reading downtxtfile\n"
       "  \"<root>/log.txt\": Input/output error\n",
       oldbulletin},
      {"no graph directory", [](board& b) { std::filesystem::remove_all(b.dir.path("graph")); },
       255,
       finished + "Error opening bulletin file:: No such file or directory\n"
                  "  \"<root>/graph/dndat1\": No such file or directory\n",
       "<missing>"},
      {"a bulletin that cannot be written",
       [](board& b) {
         b.files.failwritesuffix = "dndat1";
         b.files.failwriteafter = 10;
       },
       255,
       finished + "Error writing bulletin file:: No space left on device\n"
                  "  \"<root>/graph/dndat1\": No space left on device\n",
       oldbulletin},
      {"a style line that cannot be read",
       [&cfg](board& b) {
         b.files.failreadsuffix = "dlboard.cfg";
         b.files.failreadafter = cfg.size() - 3;
       },
       255, finished + "Error reading cfgfile\n  \"<root>/dlboard.cfg\": Input/output error\n",
       oldbulletin},
  };
  for (const errorcase& c : cases) {
    board b;
    c.change(b);
    EXPECT_EQ(b.run(), c.status) << c.what;
    EXPECT_EQ(b.rows, b.dir.rooted(c.rows)) << c.what;
    EXPECT_EQ(b.dir.read("graph/dndat1"), c.bulletin) << c.what;
  }
}

TEST(messages, anExclusionFileThatCannotBeOpenedStopsTheRunBeforeTheLog) {
  board b;
  b.dir.mkdir("dlboard.exc");
  std::remove(b.dir.path("log.txt").c_str());
  EXPECT_EQ(b.run(), 255);
  // The configuration, the dlpath file and the exclusion file; not the log.
  EXPECT_EQ(b.files.openedinputs, 3u);
  EXPECT_EQ(b.rows, b.dir.rooted("Error opening exclusion file\n"
                                 "  \"<root>/dlboard.exc\": Is a directory\n"));
}

struct warningcase {
  const char* what;
  std::string dlpath;  // "<root>" stands for the BBS directory
  std::string warnings;
  std::string bulletin;
};

TEST(messages, downloadDirectoriesThatAreNotThereAreWarnedOfInDlpathOrder) {
  const warningcase cases[] = {
      {"every directory there", "<root>/files/\r\n<root>/more/\r\n", "", allthree},
      {"a misspelt directory", "<root>/gmaes/\r\n<root>/files/\r\n<root>/more/\r\n",
       "Warning: download directory not found: \"<root>/gmaes/\"\n", allthree},
      {"once per entry, in order",
       "<root>/nowhere/\r\n<root>/files/\r\n<root>/other/x\r\n<root>/nowhere/\r\n<root>/more/\r\n",
       "Warning: download directory not found: \"<root>/nowhere/\"\n"
       "Warning: download directory not found: \"<root>/other/\"\n"
       "Warning: download directory not found: \"<root>/nowhere/\"\n",
       allthree},
      {"the directory part of a prefix without its trailing '/'",
       "<root>/files\r\n<root>/files/\r\n<root>/more/\r\n", "", allthree},
      {"a directory with a trailing blank", "<root>/files /\r\n<root>/files/\r\n<root>/more/\r\n",
       "Warning: download directory not found: \"<root>/files /\"\n", allthree},
      {"a DOS prefix, shown after the mapping",
       "<root>\\gmaes\\\r\n<root>/files/\r\n<root>/more/\r\n",
       "Warning: download directory not found: \"<root>/gmaes/\"\n", allthree},
      {"a file where a directory should be", "<root>/log.txt/\r\n<root>/files/\r\n<root>/more/\r\n",
       "Warning: download directory not found: \"<root>/log.txt/\"\n", allthree},
      {"a prefix with a NUL", std::string("<root>/fi") + '\0' + "les/\r\n<root>/files/\r\n<root>/more/\r\n",
       "Warning: download directory not found: \"<root>/fi\\x00les/\"\n", allthree},
      {"an empty file", "", "Warning: no download directories\n",
       row(1, "ANN", 0, " 0.00", 0, 0xB2) + row(2, "SYSOP", 0, " 0.00", 0, 0xB1) +
           row(3, "BOB", 0, " 0.00", 0, 0xB0)},
      {"a file of a Ctrl-Z", "\x1a<root>/files/\r\n", "Warning: no download directories\n",
       row(1, "ANN", 0, " 0.00", 0, 0xB2) + row(2, "SYSOP", 0, " 0.00", 0, 0xB1) +
           row(3, "BOB", 0, " 0.00", 0, 0xB0)},
  };
  for (const warningcase& c : cases) {
    board b;
    b.dir.write("dlpath.txt", b.dir.rooted(c.dlpath));
    EXPECT_EQ(b.run(), 0) << c.what;
    EXPECT_EQ(b.rows, b.dir.rooted(c.warnings) + finished) << c.what;
    EXPECT_EQ(b.dir.read("graph/dndat1"), c.bulletin) << c.what;
  }
}

TEST(messages, warningsComeRightAfterTheDlpathFileBeforeAnyLaterMessage) {
  board b;
  b.dir.write("dlpath.txt", b.dir.rooted("<root>/gmaes/\r\n"));
  std::remove(b.dir.path("log.txt").c_str());
  EXPECT_EQ(b.run(), 0);
  EXPECT_EQ(b.rows, b.dir.rooted("Warning: download directory not found: \"<root>/gmaes/\"\n"
                                 "Error opening downtxtfile\n"
                                 "  \"<root>/log.txt\": No such file or directory\n"
                                 "Processing download.txt [     ]\nSorting users.\n"
                                 "Writing bulletin(s).\n"));

  // A read error on line 4 comes after them.
  board c;
  c.dir.write("dlpath.txt", c.dir.rooted("<root>/gmaes/\r\n"));
  std::string cfg = c.dir.read("dlboard.cfg");
  c.files.failreadsuffix = "dlboard.cfg";
  c.files.failreadafter = cfg.find("0\r\n1\r\n");
  EXPECT_EQ(c.run(), 255);
  EXPECT_EQ(c.rows, c.dir.rooted("Warning: download directory not found: \"<root>/gmaes/\"\n"
                                 "Error reading cfgfile\n"
                                 "  \"<root>/dlboard.cfg\": Input/output error\n"));
}

struct bomcase {
  const char* what;
  std::string file;
  std::string bulletin;
};

TEST(messages, aByteOrderMarkAtTheStartOfAnyInputIsPassedOver) {
  const bomcase cases[] = {
      {"the configuration (else its first number reads as 0)", "dlboard.cfg", allthree},
      {"the dlpath file (else its first directory is not found)", "dlpath.txt", allthree},
      {"the transfer log (else its first line has no tag)", "log.txt", allthree},
      {"the exclusion file (else SYSOP is counted)", "dlboard.exc", withoutsysop},
  };
  for (const bomcase& c : cases) {
    board b;
    b.dir.write("dlboard.exc", "SYSOP\r\n");
    if (c.file != "dlboard.exc") std::remove(b.dir.path("dlboard.exc").c_str());
    b.dir.write(c.file, "\xEF\xBB\xBF" + b.dir.read(c.file));
    EXPECT_EQ(b.run(), 0) << c.what;
    EXPECT_EQ(b.rows, finished) << c.what;
    EXPECT_EQ(b.dir.read("graph/dndat1"), c.bulletin) << c.what;
  }
}

struct exclusioncase {
  const char* what;
  const char* dlboardexc;  // nullptr: no such file
  const char* ulboardexc;
  std::string dndat1;
  std::vector<tally> uploads;
};

TEST(messages, anExclusionFileLeavesItsUsersOutOfEverything) {
  const std::vector<tally> cal{{"CAL", 1, 1000}};
  const exclusioncase cases[] = {
      {"no exclusion file: the run is as ever", nullptr, nullptr, allthree, cal},
      {"an empty one", "", "", allthree, cal},
      {"one of blank lines only", "\r\n  \r\n", "", allthree, cal},
      {"SYSOP left out: the shares are of the others' bytes", "SYSOP\r\n", nullptr, withoutsysop,
       cal},
      {"a name is compared whole, case and blanks included", "sysop\r\nSYSOP \r\n SYSOP\r\nSYS\r\n",
       nullptr, allthree, cal},
      {"everybody left out", "BOB\r\nSYSOP\r\nANN\r\n", "CAL\r\n", "", {}},
      {"each program reads its own file", "CAL\r\n", "SYSOP\r\n", allthree, cal},
  };
  for (const exclusioncase& c : cases) {
    board down;
    if (c.dlboardexc) down.dir.write("dlboard.exc", c.dlboardexc);
    if (c.ulboardexc) down.dir.write("ulboard.exc", c.ulboardexc);
    EXPECT_EQ(down.run(), 0) << c.what;
    EXPECT_EQ(down.rows, finished) << c.what;
    EXPECT_EQ(down.dir.read("graph/dndat1"), c.dndat1) << c.what;

    board up;
    if (c.dlboardexc) up.dir.write("dlboard.exc", c.dlboardexc);
    if (c.ulboardexc) up.dir.write("ulboard.exc", c.ulboardexc);
    EXPECT_EQ(up.run(uploadvariant), 0) << c.what;
    EXPECT_EQ(tallies(up.state.results.users), c.uploads) << c.what;
    EXPECT_EQ(up.state.results.users.grandtotal, c.uploads.empty() ? 0u : 1000u) << c.what;
  }
}

TEST(messages, aListedUsersLinesCostNoLookUp) {
  board all;
  ASSERT_EQ(all.run(), 0);
  board some;
  some.dir.write("dlboard.exc", "SYSOP\r\n");
  ASSERT_EQ(some.run(), 0);
  // SYSOP's is the only line naming S.ZIP: one look-up fewer, and no entry.
  EXPECT_EQ(some.files.lookups + 1, all.files.lookups);
  EXPECT_EQ(tallies(some.state.results.users),
            (std::vector<tally>{{"ANN", 1, 1000}, {"BOB", 1, 500}}));
  EXPECT_EQ(some.state.results.users.grandtotal, 1500u);
}

}  // namespace
