#include "run/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/headlessconsole.h"
#include "support/fakeconsole.h"
#include "support/fakefiles.h"
#include "support/scratch.h"
#include "support/tallies.h"

namespace {

const calendardate today{1994, 3, 15};

// A BBS in a scratch directory, run with the fake files as its working
// directory; the headless console's rows are captured.
struct board {
  scratchdir dir;
  fakefiles files;
  fixedclock clock{today};
  std::string rows;
  headlessconsole screen{[this](std::string_view row) { rows += row; }};
  runstate state;

  board() {
    files.workingdir = dir.root;
    dir.mkdir("graph");
    dir.mkdir("files");
    dir.write("dlpath.txt", "files/\r\n");
  }
  // A configuration naming the scratch log and dlpath file by full path.
  void config(std::string_view name, std::string_view rest, std::string_view head = "10") {
    dir.write(name, std::string(head) + "\r\n" + dir.path("log.txt") + "\r\n" +
                        dir.path("dlpath.txt") + "\r\n" + std::string(rest));
  }
  int run(const variant& build = downloadvariant) {
    runhost host{screen, files, clock};
    int status = runboard(build, host, state);
    screen.finish();
    return status;
  }
};

TEST(driver, anOrdinaryRunShowsTheThreeRows) {
  board b;
  b.config("dlboard.cfg", "0\r\n0\r\n");
  b.dir.write("log.txt", "(D),ANN,03-15-1994,1,A.ZIP\r\n(U),BOB,03-15-1994,1,A.ZIP\r\nnoise\r\n");
  EXPECT_EQ(b.run(), 0);
  EXPECT_EQ(b.rows, "Processing download.txt [4    ]\nSorting users.\nWriting bulletin(s).\n");
  ASSERT_EQ(b.state.results.users.entries.size(), 1u);
  EXPECT_EQ(b.state.results.users.entries[0].name, "ANN");
}

TEST(driver, ulboardHasNoFullStopButTheSameHeader) {
  board b;
  b.config("ulboard.cfg", "0\r\n0\r\n");
  b.dir.write("log.txt", "(U),BOB,03-15-1994,1,A.ZIP\r\n");
  EXPECT_EQ(b.run(uploadvariant), 0);
  EXPECT_EQ(b.rows, "Processing download.txt [2    ]\nSorting users.\nWriting bulletin(s)\n");
  ASSERT_EQ(b.state.results.users.entries.size(), 1u);
  EXPECT_EQ(b.state.results.users.entries[0].name, "BOB");
}

struct outcome {
  const char* what;
  std::string cfg;  // empty: no configuration file
  bool writecfg;
  int status;
  std::string rows;
};

TEST(driver, failuresEndTheRunWithTheirMessageAndStatus) {
  const outcome cases[] = {
      {"missing configuration", "", false, 255, "Error opening cfgfile\n"},
      {"empty configuration", "", true, 254, "Error opening dlpath file\n"},
      {"missing dlpath file", "10\r\nlog.txt\r\nnowhere.txt\r\n0\r\n1\r\n", true, 254,
       "Error opening dlpath file\n"},
      {"configuration ending after line 3", "10\r\nnolog.txt\r\n<dlpath>\r\n", true, 0,
       "Error opening downtxtfile\nProcessing download.txt [     ]\nSorting users.\n"
       "Writing bulletin(s).\n"},
      {"bulletincount 0 without a log", "10\r\nnolog.txt\r\n<dlpath>\r\n0\r\n0\r\n", true, 0,
       "Error opening downtxtfile\nProcessing download.txt [     ]\nSorting users.\n"
       "Writing bulletin(s).\n"},
      {"a Ctrl-Z after line 3", "10\r\nnolog.txt\r\n<dlpath>\r\n\x1a" "0\r\n2\r\n", true, 0,
       "Error opening downtxtfile\nProcessing download.txt [     ]\nSorting users.\n"
       "Writing bulletin(s).\n"},
  };
  for (const outcome& c : cases) {
    board b;
    std::string cfg = c.cfg;
    if (auto at = cfg.find("<dlpath>"); at != std::string::npos) {
      cfg = cfg.substr(0, at) + b.dir.path("dlpath.txt") + cfg.substr(at + 8);
    }
    if (c.writecfg) b.dir.write("dlboard.cfg", cfg);
    EXPECT_EQ(b.run(), c.status) << c.what;
    EXPECT_EQ(b.rows, c.rows) << c.what;
    EXPECT_EQ(b.dir.read("graph/dndat1"), "<missing>") << c.what;
  }
}

TEST(driver, aMissingConfigurationOpensNothingElse) {
  board b;
  EXPECT_EQ(b.run(), 255);
  EXPECT_EQ(b.files.openedinputs, 1u);
  EXPECT_EQ(b.rows, "Error opening cfgfile\n");
}

TEST(driver, aPathLineLongerThan99CharactersShiftsTheLaterLines) {
  board b;
  // Line 2 is 120 characters: its first 99 are the log path, the other 21
  // are read as line 3, the dlpath path, and every later line moves down.
  std::string longpath(120, 'x');
  b.dir.write("dlboard.cfg", "10\r\n" + longpath + "\r\n" + b.dir.path("dlpath.txt") +
                                 "\r\n7\r\n0\r\n");
  EXPECT_EQ(b.run(), 254);
  EXPECT_EQ(b.rows, "Error opening dlpath file\n");

  board c;
  c.dir.write(std::string(21, 'x'), "files/\n");
  // With a dlpath file under the name of the tail, the shift reaches line 5:
  // the real dlpath line becomes line 4 and line 4's "2" becomes
  // bulletincount.
  c.files.workingdir = c.dir.root;
  std::string tail = c.dir.path(std::string(21, 'x'));
  std::string line2 = std::string(99, 'y') + tail;
  c.dir.write("dlboard.cfg", "10\r\n" + line2 + "\r\n" + c.dir.path("dlpath.txt") +
                                 "\r\n2\r\nR N B C P G F X\r\n");
  EXPECT_EQ(c.run(), 0);
  EXPECT_EQ(c.state.settings.dlpathpath, tail);
  EXPECT_EQ(c.state.settings.bulletincount, 2u);
}

TEST(driver, aReadErrorInTheConfigurationStopsTheRun) {
  board b;
  b.config("dlboard.cfg", "0\r\n1\r\nR N B C P G F X\r\n");
  b.files.failreadsuffix = "dlboard.cfg";
  b.files.failreadafter = 6;
  EXPECT_EQ(b.run(), 255);
  EXPECT_EQ(b.rows, "Error reading cfgfile\n");
}

TEST(driver, theCounterNeverWraps) {
  struct countcase {
    int lines;
    std::string row;
  } const cases[] = {
      {3, "Processing download.txt [4    ]\n"},
      {32767, "Processing download.txt [32768]\n"},
      {32768, "Processing download.txt [32769]\n"},
      {99998, "Processing download.txt [99999]\n"},
      {99999, "Processing download.txt [100000\n"},
      {1000000, "Processing download.txt [1000001\n"},
  };
  for (const countcase& c : cases) {
    board b;
    b.config("dlboard.cfg", "0\r\n0\r\n");
    std::string log;
    for (int i = 0; i < c.lines; ++i) log += "x\n";
    b.dir.write("log.txt", log);
    EXPECT_EQ(b.run(), 0);
    EXPECT_EQ(b.rows, c.row + "Sorting users.\nWriting bulletin(s).\n") << c.lines;
  }
}

TEST(driver, coloursAreCyanExceptTheCounter) {
  board b;
  b.config("dlboard.cfg", "0\r\n0\r\n");
  b.dir.write("log.txt", "a\nb\nc\n");
  fakeconsole screen;
  runhost host{screen, b.files, b.clock};
  EXPECT_EQ(runboard(downloadvariant, host), 0);
  EXPECT_EQ(screen.screen(),
            "Processing download.txt [4    ]\nSorting users.\nWriting bulletin(s).\n");
  EXPECT_EQ(screen.colours(0), std::string(25, 'c') + "w" + std::string(5, 'c'));
  EXPECT_EQ(screen.colours(1), std::string(14, 'c'));
  EXPECT_EQ(screen.countercalls, 3u);
}

TEST(driver, anUnreadableWorkingDirectoryComposesAgainstDot) {
  board b;
  b.files.workingdir.assign(1, '.');
  runhost host{b.screen, b.files, b.clock};
  EXPECT_EQ(runboard(downloadvariant, host, b.state), 255);
  EXPECT_EQ(b.state.settings.configpath, "./dlboard.cfg");
  EXPECT_EQ(b.state.settings.bulletinbase, "./graph/dndat");
}

TEST(driver, everyOutcomeClosesWhatTheRunOpened) {
  // Whatever the status, the run leaves the process with the handles it
  // found: a test process or a long-lived caller can run it again and again.
  struct outcomecase {
    const char* what;
    int status;
    void (*setup)(board& b);
  } const cases[] = {
      {"a whole run", 0, [](board&) {}},
      {"no configuration", 255, [](board& b) { std::remove(b.dir.path("dlboard.cfg").c_str()); }},
      {"a configuration read failing in the header", 255,
       [](board& b) {
         b.files.failreadsuffix = "dlboard.cfg";
         b.files.failreadafter = 6;
       }},
      {"a configuration read failing after the dlpath file", 255,
       [](board& b) {
         b.files.failreadsuffix = "dlboard.cfg";
         b.files.failreadafter = b.dir.read("dlboard.cfg").find("0\r\n2\r\n") + 1;
       }},
      {"no dlpath file", 254, [](board& b) { std::remove(b.dir.path("dlpath.txt").c_str()); }},
      {"a dlpath read failing", 254,
       [](board& b) {
         b.files.failreadsuffix = "dlpath.txt";
         b.files.failreadafter = 3;
       }},
      {"no log", 0, [](board& b) { std::remove(b.dir.path("log.txt").c_str()); }},
      {"a log read failing", 255,
       [](board& b) {
         b.files.failreadsuffix = "log.txt";
         b.files.failreadafter = 10;
       }},
      {"no graph directory", 255,
       [](board& b) { std::filesystem::remove_all(b.dir.path("graph")); }},
      {"a bulletin write failing", 255,
       [](board& b) {
         b.files.failwritesuffix = "dndat2";
         b.files.failwriteafter = 5;
       }},
      {"a commit failing", 255,
       [](board& b) {
         b.files.failwritesuffix = "dndat1";
         b.files.failwriteafter = 1 << 20;
         b.files.failcommit = true;
       }},
      {"a style line read failing", 255,
       [](board& b) {
         b.files.failreadsuffix = "dlboard.cfg";
         b.files.failreadafter = b.dir.read("dlboard.cfg").size() - 3;
       }},
  };
  for (const outcomecase& c : cases) {
    board b;
    for (const char* name : {"files/", "more/", "again/", "more/x", "files/y"}) {
      b.dir.mkdir(std::string(name).substr(0, std::string(name).find('/')));
      b.dir.write("dlpath.txt", b.dir.read("dlpath.txt") + name + "\r\n");
    }
    b.dir.write("files/A.ZIP", "12345");
    b.config("dlboard.cfg", "0\r\n2\r\nR N B C P G F X\r\nr n b c p g f x\r\n");
    b.dir.write("log.txt", "(D),ANN,03-15-1994,1,A.ZIP\r\n(D),BOB,03-15-1994,1,B.ZIP\r\n");
    c.setup(b);
    int before = openhandles();
    EXPECT_EQ(b.run(), c.status) << c.what;
    EXPECT_EQ(openhandles(), before) << c.what;
  }
}

}  // namespace
