// The tally of a whole run in-process, where the users it hands on to
// the bulletins can be looked at.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/headlessconsole.h"
#include "run/driver.h"
#include "support/childrun.h"
#include "support/fakeconsole.h"
#include "support/fakefiles.h"
#include "support/inprocess.h"
#include "support/scratch.h"
#include "support/slowfiles.h"
#include "support/tallybbs.h"
#include "support/tallies.h"

namespace {

// The same BBS run in-process on 15 March 1994, every path in the
// configuration and the dlpath file absolute.
struct board {
  scratchdir dir;
  fakefiles files;
  fixedclock clock{{1994, 3, 15}};
  runstate state;

  board() {
    maketallybbs(dir, "03-15-1994");
    files.workingdir = dir.root;
    const std::string header = "10\r\n" + dir.path("log.txt") + "\r\n" +
                               dir.path("dlpath.txt") + "\r\n0\r\n1\r\n";
    dir.write("dlboard.cfg", header);
    dir.write("ulboard.cfg", header);
    dir.write("dlpath.txt", dir.path("files") + "\\\r\n" + dir.path("more") + "\\\r\n");
  }
  int run(console& screen, const variant& build = downloadvariant) {
    return runinprocess(build, screen, files, clock, state);
  }
};

std::vector<tally> ranked(const runstate& state) { return tallies(state.results.users); }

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
  EXPECT_EQ(down.state.results.users.grandtotal, 5500u);

  board up;
  fakeconsole upscreen;
  EXPECT_EQ(up.run(upscreen, uploadvariant), 0);
  EXPECT_EQ(upscreen.screen(),
            "Processing download.txt [11   ]\nSorting users.\nWriting bulletin(s)\n");
  EXPECT_EQ(ranked(up.state), (std::vector<tally>{{"DEE", 2, 2500}, {"EVE", 1, 0}}));
  EXPECT_EQ(up.state.results.users.grandtotal, 2500u);
  EXPECT_EQ(up.dir.read("graph/updat1"), tallyupdat);
}

struct failcase {
  const char* what;
  std::string failsuffix;  // the file whose reads fail
  std::size_t failafter;
  const char* logas;  // "": the log as made; "missing", "fifo", "directory"
  int status;
  std::string rows;
};

TEST(tallyrun, logAndDirectoryListFailuresGiveTheirRowsAndStatus) {
  const std::string firsttwo = "(D),ANN,03-15-1994,1,GAME.ZIP\r\n(D),BOB,03-15-1994,1,TOOL.ZIP\r\n";
  const failcase cases[] = {
      {"a missing log", "", 0, "missing", 0,
       "Error opening downtxtfile\n  \"<root>/log.txt\": No such file or directory\n"
       "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n"},
      {"a log that is a FIFO", "", 0, "fifo", 0,
       "Error opening downtxtfile\n  \"<root>/log.txt\": Not a regular file\n"
       "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n"},
      {"a log that is a directory", "", 0, "directory", 0,
       "Error opening downtxtfile\n  \"<root>/log.txt\": Is a directory\n"
       "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n"},
      {"a log read failing after two lines", "log.txt", firsttwo.size() + 4, "", 255,
       "Processing download.txt [3    ]\nError reading downtxtfile\n"
       "  \"<root>/log.txt\": Input/output error\n"},
      {"a log read failing at once", "log.txt", 0, "", 255,
       "Processing download.txt [     ]\nError reading downtxtfile\n"
       "  \"<root>/log.txt\": Input/output error\n"},
      {"a dlpath read failing part way", "dlpath.txt", 5, "", 254,
       "Error reading dlpath file\n  \"<root>/dlpath.txt\": Input/output error\n"},
  };
  for (const failcase& c : cases) {
    board b;
    b.dir.write("graph/dndat1", "old bulletin\r\n");
    std::string logas = c.logas;
#ifdef _WIN32
    if (logas == "fifo") continue;  // Windows has no FIFO in a directory
#endif
    if (!logas.empty()) std::remove(b.dir.path("log.txt").c_str());
#ifndef _WIN32
    if (logas == "fifo") mkfifo(b.dir.path("log.txt").c_str(), 0644);
#endif
    if (logas == "directory") b.dir.mkdir("log.txt");
    b.files.failreadsuffix = c.failsuffix;
    b.files.failreadafter = c.failafter;
    std::string rows;
    headlessconsole screen{[&rows](std::string_view row) { rows += row; }};
    EXPECT_EQ(b.run(screen), c.status) << c.what;
    EXPECT_EQ(rows, b.dir.rooted(c.rows)) << c.what;
    if (c.status == 0) {
      EXPECT_TRUE(b.state.results.users.entries.empty()) << c.what;
      EXPECT_EQ(b.state.results.users.grandtotal, 0u) << c.what;
      EXPECT_EQ(b.dir.read("graph/dndat1"), "") << c.what;
    } else {
      EXPECT_EQ(b.dir.read("graph/dndat1"), "old bulletin\r\n") << c.what;
    }
  }
}

TEST(tallyrun, theErrorRowsAreCyanRowsOfTheirOwn) {
  // The same two messages as the screen shows them: cyan, each on a row of
  // its own with the row that says why after it.
  board missing;
  std::remove(missing.dir.path("log.txt").c_str());
  fakeconsole screen;
  EXPECT_EQ(missing.run(screen), 0);
  EXPECT_EQ(screen.screen(),
            missing.dir.rooted("Error opening downtxtfile\n"
                               "  \"<root>/log.txt\": No such file or directory\n"
                               "Processing download.txt [     ]\nSorting users.\n"
                               "Writing bulletin(s).\n"));
  EXPECT_EQ(screen.colours(0), std::string(25, 'c'));
  EXPECT_EQ(screen.colours(1), std::string(screen.rows[1].size(), 'c'));
  EXPECT_EQ(screen.countercalls, 0u);

  board failing;
  failing.files.failreadsuffix = "log.txt";
  failing.files.failreadafter = 40;
  fakeconsole failscreen;
  EXPECT_EQ(failing.run(failscreen), 255);
  EXPECT_EQ(failscreen.screen(),
            failing.dir.rooted("Processing download.txt [2    ]\nError reading downtxtfile\n"
                               "  \"<root>/log.txt\": Input/output error\n"));
  EXPECT_EQ(failscreen.colours(1), std::string(25, 'c'));
  EXPECT_EQ(failscreen.colours(2), std::string(failscreen.rows[2].size(), 'c'));
}

// prefix, the number, suffix.
std::string numbered(const char* prefix, unsigned number, const char* suffix) {
  std::string text = prefix;
  text += std::to_string(number);
  text += suffix;
  return text;
}

// A BBS of 200 users and 150 file names, every file 100 bytes long, so
// that most users tie and the rank among them comes from the order the
// log first names them: N0 … N79 lie in files/, N40 … N119 in more/ (so
// N80 on are found only in the later one), N120 on nowhere.
void maketiedbbs(const scratchdir& dir) {
  dir.mkdir("graph");
  for (unsigned i = 0; i < 120; ++i) {
    if (i < 80) dir.write(numbered("files/N", i, ".ZIP"), std::string(100, 'f'));
    if (i >= 40) dir.write(numbered("more/N", i, ".ZIP"), std::string(100, 'm'));
  }
  dir.write("dlpath.txt", dir.path("files") + "/\r\n" + dir.path("more") + "/\r\n");
  dir.write("dlboard.cfg", "250\r\n" + dir.path("log.txt") + "\r\n" + dir.path("dlpath.txt") +
                               "\r\n0\r\n1\r\n");
  std::uint32_t state = 99;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  std::string log;
  for (int line = 0; line < 9000; ++line) {  // more than two batches of the tally
    log += numbered("(D),USER", next() % 200, ",03-15-1994,1,");
    log += numbered("N", next() % 150, ".ZIP\r\n");
  }
  dir.write("log.txt", log);
}

struct tiedrun {
  int status;
  std::string rows;
  std::vector<tally> users;
  std::string bulletin;
};

tiedrun runtied(const scratchdir& dir, filesystem& files, const lookupsettings& lookups) {
  fixedclock clock{{1994, 3, 15}};
  std::string rows;
  headlessconsole screen{[&rows](std::string_view row) { rows += row; }};
  runhost host{screen, files, clock, lookups};
  runstate state;
  int status = runprogram(downloadvariant, host, state);
  screen.finish();
  return {status, rows, tallies(state.results.users), dir.read("graph/dndat1")};
}

TEST(tallyrun, lookupsFinishingInAnyOrderGiveTheOneWorkerBulletin) {
  scratchdir dir;
  maketiedbbs(dir);
  fakefiles plain;
  plain.workingdir = dir.root;
  const tiedrun expected = runtied(dir, plain, {1});
  ASSERT_EQ(expected.status, 0);
  ASSERT_EQ(expected.rows, "Processing download.txt [9001 ]\nSorting users.\nWriting bulletin(s).\n");
  ASSERT_EQ(expected.users.size(), 200u);
  EXPECT_EQ(plain.lookups, 40u * 1 + 40u * 1 + 40u * 2 + 30u * 2);  // each name once
  int differing = 0;
  for (std::uint32_t round = 0; round < 20; ++round) {
    fakefiles real;
    real.workingdir = dir.root;
    slowfiles slow(real, 200, round);
    lookupsettings lookups{8};
    if (round % 2 == 1) lookups = {16, 1};  // each line waits for its length
    tiedrun got = runtied(dir, slow, lookups);
    if (got.status != expected.status || got.rows != expected.rows ||
        got.users != expected.users || got.bulletin != expected.bulletin) {
      ++differing;
    }
    EXPECT_EQ(real.lookups, plain.lookups) << round;
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
