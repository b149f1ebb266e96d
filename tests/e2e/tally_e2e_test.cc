// The tally end to end: the built programs on a scratch BBS, and the same
// run in-process, where the users the tally hands on can be looked at.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/headlessconsole.h"
#include "run/driver.h"
#include "support/childrun.h"
#include "support/fakeconsole.h"
#include "support/fakefiles.h"
#include "support/scratch.h"
#include "support/tallies.h"

namespace {

std::string blocks(int n) { return std::string(static_cast<size_t>(n), '\xDB'); }

// Two download directories (GAME.ZIP in both: the first one's counts) and a
// log of both kinds dated d, with lines that do not count. The
// configurations name everything relative to the BBS directory and end
// after line 5, so every bulletin's style tokens are empty.
void makebbs(const scratchdir& dir, const std::string& d) {
  dir.mkdir("graph");
  dir.write("files/GAME.ZIP", std::string(2000, 'g'));
  dir.write("files/DOC.TXT", std::string(1000, 'd'));
  dir.write("more/GAME.ZIP", std::string(9999, 'x'));
  dir.write("more/TOOL.ZIP", std::string(1000, 't'));
  dir.write("more/UP.ZIP", std::string(500, 'u'));
  dir.write("dlpath.txt", "files\\\r\nmore\\\r\n");
  const std::string header = "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\n";
  dir.write("dlboard.cfg", header);
  dir.write("ulboard.cfg", header);
  dir.write("log.txt",
            "(D),ANN," + d + ",1,GAME.ZIP\r\n"
            "(D),BOB," + d + ",1,TOOL.ZIP\r\n"
            "(U),DEE," + d + ",1,UP.ZIP\r\n"
            "(D),ANN," + d + " 12:40,1,DOC.TXT\r\n"
            "(D),CAL," + d + ",1,MISSING.ZIP\r\n"
            "(D),BOB,01-01-1990,1,GAME.ZIP\r\n"
            "(U),DEE," + d + ",1,GAME.ZIP\r\n"
            "(U),EVE," + d + "\r\n"
            "(d),ANN," + d + ",1,GAME.ZIP\r\n"
            "noise\r\n");
}

const std::string dndat =
    "  1. ANN                 @POS:21@[      3000] @POS:32@[         2] [75.00]@POS:60@" +
    blocks(15) + blocks(1) + "\r\n" +
    "  2. BOB                 @POS:21@[      1000] @POS:32@[         1] [25.00]@POS:60@" +
    blocks(5) + blocks(1) + "\r\n" +
    "  3. CAL                 @POS:21@[         0] @POS:32@[         1] [ 0.00]@POS:60@" +
    blocks(1) + "\r\n";
const std::string updat =
    "  1. DEE                 @POS:21@[      2500] @POS:32@[         2] [100.00]@POS:60@" +
    blocks(20) + blocks(1) + "\r\n" +
    "  2. EVE                 @POS:21@[         0] @POS:32@[         1] [ 0.00]@POS:60@" +
    blocks(1) + "\r\n";

TEST(tallyprograms, eachProgramCountsItsOwnKind) {
  scratchdir dir;
  makebbs(dir, todaylogdate());
  childresult down = runchild(DLBOARD_BIN, {}, dir.root);
  EXPECT_EQ(down.status, 0);
  EXPECT_EQ(down.out, "");
  EXPECT_EQ(down.err, "Processing download.txt [11   ]\nSorting users.\nWriting bulletin(s).\n");
  EXPECT_EQ(dir.read("graph/dndat1"), dndat);

  childresult up = runchild(ULBOARD_BIN, {}, dir.root, "dumb");
  EXPECT_EQ(up.status, 0);
  EXPECT_EQ(up.out, "");
  EXPECT_EQ(up.err, "Processing download.txt [11   ]\nSorting users.\nWriting bulletin(s)\n");
  EXPECT_EQ(dir.read("graph/updat1"), updat);
  EXPECT_EQ(dir.read("graph/dndat1"), dndat);
}

TEST(tallyprograms, aLogThatCannotBeOpenedListsNoUsers) {
  scratchdir dir;
  makebbs(dir, todaylogdate());
  std::remove(dir.path("log.txt").c_str());
  childresult run = runchild(DLBOARD_BIN, {}, dir.root);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Error opening downtxtfile\nProcessing download.txt [     ]\nSorting users.\n"
            "Writing bulletin(s).\n");
  EXPECT_EQ(dir.read("graph/dndat1"), "");
}

TEST(tallyprograms, manyDownloadDirectoriesWithinTheUsualHandleLimit) {
  // More distinct directories than the 1024 file handles a process usually
  // may hold: the run must still find its files and write its bulletins.
  scratchdir dir;
  makebbs(dir, todaylogdate());
  std::string dlpath;
  for (int i = 0; i < 1100; ++i) {
    std::string name = "dir" + std::to_string(i);
    dir.mkdir(name);
    dlpath += name + "\\\r\n";
  }
  dir.write("dir1099/ONLY.ZIP", std::string(4000, 'o'));
  dir.write("dlpath.txt", dlpath);
  dir.write("log.txt", "(D),ANN," + todaylogdate() + ",1,ONLY.ZIP\r\n");
  childresult run = runchild("/bin/sh", {"-c", "ulimit -n 1024 && exec \"$0\"", DLBOARD_BIN},
                             dir.root);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Processing download.txt [2    ]\nSorting users.\nWriting bulletin(s).\n");
  EXPECT_EQ(dir.read("graph/dndat1"),
            "  1. ANN                 @POS:21@[      4000] @POS:32@[         1] [100.00]@POS:60@" +
                blocks(20) + blocks(1) + "\r\n");
}

// The same BBS run in-process on 15 March 1994, every path in the
// configuration and the dlpath file absolute.
struct board {
  scratchdir dir;
  fakefiles files;
  fixedclock clock{{1994, 3, 15}};
  runstate state;

  board() {
    makebbs(dir, "03-15-1994");
    files.workingdir = dir.root;
    const std::string header = "10\r\n" + dir.path("log.txt") + "\r\n" +
                               dir.path("dlpath.txt") + "\r\n0\r\n1\r\n";
    dir.write("dlboard.cfg", header);
    dir.write("ulboard.cfg", header);
    dir.write("dlpath.txt", dir.path("files") + "\\\r\n" + dir.path("more") + "\\\r\n");
  }
  int run(console& screen, const variant& build = downloadvariant) {
    runhost host{screen, files, clock};
    int status = runboard(build, host, state);
    screen.finish();
    return status;
  }
};

std::vector<tally> ranked(const runstate& state) { return tallies(state.users); }

TEST(tallyrun, theTallyHandedOnIsInRankOrder) {
  board down;
  // Window edges: 15 February counts, 14 February does not; a later day of
  // this month does.
  std::string log = down.dir.read("log.txt");
  log += "(D),FAY,02-15-1994,1,TOOL.ZIP\r\n(D),GUS,02-14-1994,1,TOOL.ZIP\r\n"
         "(D),BOB,03-31-1994,1,UP.ZIP\r\n";
  down.dir.write("log.txt", log);
  fakeconsole screen;
  EXPECT_EQ(down.run(screen), 0);
  EXPECT_EQ(screen.screen(),
            "Processing download.txt [14   ]\nSorting users.\nWriting bulletin(s).\n");
  EXPECT_EQ(screen.countercalls, 13u);
  EXPECT_EQ(ranked(down.state),
            (std::vector<tally>{{"ANN", 2, 3000}, {"BOB", 2, 1500}, {"FAY", 1, 1000}, {"CAL", 1, 0}}));
  EXPECT_EQ(down.state.users.grandtotal, 5500u);

  board up;
  fakeconsole upscreen;
  EXPECT_EQ(up.run(upscreen, uploadvariant), 0);
  EXPECT_EQ(upscreen.screen(),
            "Processing download.txt [11   ]\nSorting users.\nWriting bulletin(s)\n");
  EXPECT_EQ(ranked(up.state), (std::vector<tally>{{"DEE", 2, 2500}, {"EVE", 1, 0}}));
  EXPECT_EQ(up.state.users.grandtotal, 2500u);
  EXPECT_EQ(up.dir.read("graph/updat1"), updat);
}

struct failcase {
  const char* what;
  std::string failsuffix;  // the file whose reads fail
  std::size_t failafter;
  const char* logas;  // "": the log as made; "missing", "fifo", "directory"
  int status;
  std::string rows;
};

TEST(tallyrun, logAndDirectoryListFailures) {
  const std::string firsttwo = "(D),ANN,03-15-1994,1,GAME.ZIP\r\n(D),BOB,03-15-1994,1,TOOL.ZIP\r\n";
  const failcase cases[] = {
      {"a missing log", "", 0, "missing", 0,
       "Error opening downtxtfile\nProcessing download.txt [     ]\nSorting users.\n"
       "Writing bulletin(s).\n"},
      {"a log that is a FIFO", "", 0, "fifo", 0,
       "Error opening downtxtfile\nProcessing download.txt [     ]\nSorting users.\n"
       "Writing bulletin(s).\n"},
      {"a log that is a directory", "", 0, "directory", 0,
       "Error opening downtxtfile\nProcessing download.txt [     ]\nSorting users.\n"
       "Writing bulletin(s).\n"},
      {"a log read failing after two lines", "log.txt", firsttwo.size() + 4, "", 255,
       "Processing download.txt [3    ]\nError reading downtxtfile\n"},
      {"a log read failing at once", "log.txt", 0, "", 255,
       "Processing download.txt [     ]\nError reading downtxtfile\n"},
      {"a dlpath read failing part way", "dlpath.txt", 5, "", 254,
       "Error reading dlpath file\n"},
  };
  for (const failcase& c : cases) {
    board b;
    b.dir.write("graph/dndat1", "old bulletin\r\n");
    std::string logas = c.logas;
    if (!logas.empty()) std::remove(b.dir.path("log.txt").c_str());
    if (logas == "fifo") mkfifo(b.dir.path("log.txt").c_str(), 0644);
    if (logas == "directory") b.dir.mkdir("log.txt");
    b.files.failreadsuffix = c.failsuffix;
    b.files.failreadafter = c.failafter;
    std::string rows;
    headlessconsole screen{[&rows](std::string_view row) { rows += row; }};
    EXPECT_EQ(b.run(screen), c.status) << c.what;
    EXPECT_EQ(rows, c.rows) << c.what;
    if (c.status == 0) {
      EXPECT_TRUE(b.state.users.entries.empty()) << c.what;
      EXPECT_EQ(b.state.users.grandtotal, 0u) << c.what;
      EXPECT_EQ(b.dir.read("graph/dndat1"), "") << c.what;
    } else {
      EXPECT_EQ(b.dir.read("graph/dndat1"), "old bulletin\r\n") << c.what;
    }
  }
}

TEST(tallyrun, theErrorRowsOnTheScreen) {
  // The same two messages as the screen shows them: cyan, each on a row of
  // its own.
  board missing;
  std::remove(missing.dir.path("log.txt").c_str());
  fakeconsole screen;
  EXPECT_EQ(missing.run(screen), 0);
  EXPECT_EQ(screen.screen(),
            "Error opening downtxtfile\nProcessing download.txt [     ]\nSorting users.\n"
            "Writing bulletin(s).\n");
  EXPECT_EQ(screen.colours(0), std::string(25, 'c'));
  EXPECT_EQ(screen.countercalls, 0u);

  board failing;
  failing.files.failreadsuffix = "log.txt";
  failing.files.failreadafter = 40;
  fakeconsole failscreen;
  EXPECT_EQ(failing.run(failscreen), 255);
  EXPECT_EQ(failscreen.screen(), "Processing download.txt [2    ]\nError reading downtxtfile\n");
  EXPECT_EQ(failscreen.colours(1), std::string(25, 'c'));
}

}  // namespace
