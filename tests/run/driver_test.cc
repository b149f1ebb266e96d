#include "run/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headlessconsole.h"
#include "platform/pathstyle.h"
#include "support/expectedrow.h"
#include "support/fakeconsole.h"
#include "support/fakefiles.h"
#include "support/inprocess.h"
#include "support/memboard.h"
#include "support/memfiles.h"
#include "support/scratch.h"
#include "support/tallies.h"

namespace {

const calendardate today{1994, 3, 15};

// A BBS in memory, its working directory /bbs; the headless console's rows
// are captured.
struct board : memboard {
  board() : memboard(today) {
    files.adddirectory("graph");
    files.adddirectory("files");
    files.addfile("dlpath.txt", "files/\r\n");
  }
  // A configuration naming the log and the dlpath file by full path.
  void config(std::string_view name, std::string_view rest, std::string_view head = "10") {
    write(std::string(name), std::string(head) + "\r\n" + files.absolute("log.txt") + "\r\n" +
                                 files.absolute("dlpath.txt") + "\r\n" + std::string(rest));
  }
};

// The same BBS on the real disk, in a scratch directory, for what only the
// process's own file handles show.
struct diskboard {
  scratchdir dir;
  fakefiles files;
  fixedclock clock{today};
  std::string rows;
  headlessconsole screen{[this](std::string_view row) { rows += row; }};

  diskboard() {
    files.workingdir = dir.root;
    dir.mkdir("graph");
    dir.mkdir("files");
    dir.write("dlpath.txt", dir.path("files") + "/\r\n");
  }
  // A configuration naming the scratch log and dlpath file by full path.
  void config(std::string_view name, std::string_view rest, std::string_view head = "10") {
    dir.write(name, std::string(head) + "\r\n" + dir.path("log.txt") + "\r\n" +
                        dir.path("dlpath.txt") + "\r\n" + std::string(rest));
  }
  void mkdir(const std::string& name) { dir.mkdir(name); }
  void write(const std::string& name, std::string bytes) { dir.write(name, bytes); }
  std::string read(const std::string& name) const { return dir.read(name); }
  void remove(const std::string& name) { std::filesystem::remove_all(dir.path(name)); }
  void failread(const std::string& name, std::size_t at) {
    files.failreadsuffix = name;
    files.failreadafter = at;
  }
  void failwrite(const std::string& name, std::size_t at, bool commit) {
    files.failwritesuffix = name;
    files.failwriteafter = at;
    files.failcommit = commit;
  }
  int run(const variant& build = downloadvariant) {
    runstate state;
    return runinprocess(build, screen, files, clock, state);
  }
};

TEST(driver, anOrdinaryRunShowsTheThreeRows) {
  board b;
  b.config("dlboard.cfg", "0\r\n0\r\n");
  b.write("log.txt", "(D),ANN,03-15-1994,1,A.ZIP\r\n(U),BOB,03-15-1994,1,A.ZIP\r\nnoise\r\n");
  EXPECT_EQ(b.run(), 0);
  EXPECT_EQ(b.rows, "Processing download.txt [4    ]\nSorting users.\nWriting bulletin(s).\n");
  ASSERT_EQ(b.state.results.users.entries.size(), 1u);
  EXPECT_EQ(b.state.results.users.entries[0].name, "ANN");
}

// The transfer log is read under the readers' lock, so a boardlog
// --update run appending to it finishes first (the lock itself:
// tests/platform/appending_test.cc).
TEST(driver, theTransferLogIsReadUnderTheReadersLock) {
  board b;
  b.config("dlboard.cfg", "0\r\n0\r\n");
  b.write("log.txt", "(D),ANN,03-15-1994,1,A.ZIP\r\n");
  EXPECT_EQ(b.run(), 0);
  std::size_t shared = 0;
  for (std::size_t i = 0; i < b.files.inputs.size(); ++i) {
    bool locked = i < b.files.sharedinputs.size() && b.files.sharedinputs[i];
    EXPECT_EQ(locked, b.files.inputs[i].path == b.files.absolute("log.txt")) << b.files.inputs[i].path;
    shared += locked;
  }
  EXPECT_EQ(shared, 1u);
}

TEST(driver, ulboardHasNoFullStopButTheSameHeader) {
  board b;
  b.config("ulboard.cfg", "0\r\n0\r\n");
  b.write("log.txt", "(U),BOB,03-15-1994,1,A.ZIP\r\n");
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
      {"missing configuration", "", false, 255,
       hostform("Error opening cfgfile\n  \"/bbs\\dlboard.cfg\": No such file or directory\n")},
      {"empty configuration", "", true, 254,
       "Error opening dlpath file\n  \"\": No such file or directory\n"},
      {"missing dlpath file", "10\r\nlog.txt\r\nnowhere.txt\r\n0\r\n1\r\n", true, 254,
       "Error opening dlpath file\n  \"nowhere.txt\": No such file or directory\n"},
      {"configuration ending after line 3", "10\r\nnolog.txt\r\n<dlpath>\r\n", true, 0,
       "Error opening downtxtfile\n  \"nolog.txt\": No such file or directory\n"
       "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n"},
      {"bulletincount 0 without a log", "10\r\nnolog.txt\r\n<dlpath>\r\n0\r\n0\r\n", true, 0,
       "Error opening downtxtfile\n  \"nolog.txt\": No such file or directory\n"
       "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n"},
      {"a Ctrl-Z after line 3", "10\r\nnolog.txt\r\n<dlpath>\r\n\x1a" "0\r\n2\r\n", true, 0,
       "Error opening downtxtfile\n  \"nolog.txt\": No such file or directory\n"
       "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n"},
  };
  for (const outcome& c : cases) {
    board b;
    std::string cfg = c.cfg;
    if (auto at = cfg.find("<dlpath>"); at != std::string::npos) {
      cfg = cfg.substr(0, at) + b.files.absolute("dlpath.txt") + cfg.substr(at + 8);
    }
    if (c.writecfg) b.write("dlboard.cfg", cfg);
    EXPECT_EQ(b.run(), c.status) << c.what;
    EXPECT_EQ(b.rows, c.rows) << c.what;
    EXPECT_EQ(b.read("graph/dndat1"), "<missing>") << c.what;
  }
}

// Figures are 64-bit; a sum that would pass 2^64 - 1 stops the run before
// anything is written rather than rank a wrapped figure: the user who
// downloaded a 2^62-byte sparse file four times came out last.
TEST(driver, aSumPastTheLargestFigureStopsTheRunBeforeAnyBulletin) {
  constexpr std::uint64_t quarter = std::uint64_t{1} << 62;
  constexpr std::uint64_t largest = ~std::uint64_t{0};
  struct figurecase {
    const char* what;
    std::vector<std::uint64_t> lengths;  // A.ZIP, B.ZIP, ...
    std::string log;
    int status;
  } cases[] = {
      {"one user four times a quarter", {quarter, 10},
       "(D),ANN,03-15-1994,1,B.ZIP\r\n(D),BOB,03-15-1994,1,A.ZIP\r\n"
       "(D),BOB,03-15-1994,1,A.ZIP\r\n(D),BOB,03-15-1994,1,A.ZIP\r\n"
       "(D),BOB,03-15-1994,1,A.ZIP\r\n",
       255},
      {"two users whose sum passes", {largest / 2 + 1, largest / 2 + 1},
       "(D),ANN,03-15-1994,1,A.ZIP\r\n(D),BOB,03-15-1994,1,B.ZIP\r\n", 255},
      {"the largest figure itself", {largest - 1, 1},
       "(D),ANN,03-15-1994,1,A.ZIP\r\n(D),BOB,03-15-1994,1,B.ZIP\r\n", 0},
  };
  for (const figurecase& c : cases) {
    board b;
    b.config("dlboard.cfg", "0\r\n1\r\nR N B C P G F X\r\n");
    b.write("graph/dndat1", "the old bulletin\r\n");
    for (std::size_t i = 0; i < c.lengths.size(); ++i)
      b.files.addsparsefile("files/" + std::string(1, static_cast<char>('A' + i)) + ".ZIP",
                            c.lengths[i]);
    b.write("log.txt", c.log);
    EXPECT_EQ(b.run(), c.status) << c.what;
    std::size_t lines = std::count(c.log.begin(), c.log.end(), '\n');
    std::string scanned = "Processing download.txt [" + std::to_string(lines + 1) + "    ]\n";
    if (c.status != 0) {
      EXPECT_EQ(b.rows, scanned + "Figures too large\n") << c.what;
      EXPECT_EQ(b.read("graph/dndat1"), "the old bulletin\r\n") << c.what;
      EXPECT_TRUE(b.files.written.empty()) << c.what;
    } else {
      EXPECT_EQ(b.rows, scanned + "Sorting users.\nWriting bulletin(s).\n") << c.what;
      EXPECT_EQ(b.read("graph/dndat1"),
                "R  1. NANN                 @POS:21@F[B18446744073709551614F] @POS:32@"
                "F[C         1F] F[P100.00F]@POS:60@G" + blocks(20) + "G\xDB\r\n"
                "R  2. NBOB                 @POS:21@F[B         1F] @POS:32@"
                "F[C         1F] F[P 0.00F]@POS:60@G\xDB\r\n") << c.what;
    }
  }
}

TEST(driver, aMissingConfigurationOpensNothingElse) {
  board b;
  EXPECT_EQ(b.run(), 255);
  EXPECT_EQ(b.files.opens, 1u);
  EXPECT_EQ(b.rows, hostform("Error opening cfgfile\n  \"/bbs\\dlboard.cfg\": No such file or directory\n"));
}

TEST(driver, aPathLineLongerThan99CharactersShiftsTheLaterLines) {
  board b;
  // Line 2 is 120 characters: its first 99 are the log path, the other 21
  // are read as line 3, the dlpath path, and every later line moves down.
  std::string longpath(120, 'x');
  b.write("dlboard.cfg", "10\r\n" + longpath + "\r\n" + b.files.absolute("dlpath.txt") +
                             "\r\n7\r\n0\r\n");
  EXPECT_EQ(b.run(), 254);
  EXPECT_EQ(b.rows, "Error opening dlpath file\n"
                    "  \"xxxxxxxxxxxxxxxxxxxxx\": No such file or directory\n");

  board c;
  c.write(std::string(21, 'x'), "files/\n");
  // With a dlpath file under the name of the tail, the shift reaches line 5:
  // the real dlpath line becomes line 4 and line 4's "2" becomes
  // bulletincount.
  std::string tail = c.files.absolute(std::string(21, 'x'));
  std::string line2 = std::string(99, 'y') + tail;
  c.write("dlboard.cfg", "10\r\n" + line2 + "\r\n" + c.files.absolute("dlpath.txt") +
                             "\r\n2\r\nR N B C P G F X\r\n");
  EXPECT_EQ(c.run(), 0);
  EXPECT_EQ(c.state.settings.dlpathpath, tail);
  EXPECT_EQ(c.state.settings.bulletincount, 2u);
}

TEST(driver, aReadErrorInTheConfigurationStopsTheRun) {
  board b;
  b.config("dlboard.cfg", "0\r\n1\r\nR N B C P G F X\r\n");
  b.failread("dlboard.cfg", 6);
  EXPECT_EQ(b.run(), 255);
  EXPECT_EQ(b.rows, hostform("Error reading cfgfile\n  \"/bbs\\dlboard.cfg\": Input/output error\n"));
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
    b.write("log.txt", log);
    EXPECT_EQ(b.run(), 0);
    EXPECT_EQ(b.rows, c.row + "Sorting users.\nWriting bulletin(s).\n") << c.lines;
  }
}

TEST(driver, coloursAreCyanExceptTheCounter) {
  board b;
  b.config("dlboard.cfg", "0\r\n0\r\n");
  b.write("log.txt", "a\nb\nc\n");
  fakeconsole screen;
  EXPECT_EQ(runinprocess(downloadvariant, screen, b.files, b.clock, b.state), 0);
  EXPECT_EQ(screen.screen(),
            "Processing download.txt [4    ]\nSorting users.\nWriting bulletin(s).\n");
  EXPECT_EQ(screen.colours(0), std::string(25, 'c') + "w" + std::string(5, 'c'));
  EXPECT_EQ(screen.colours(1), std::string(14, 'c'));
  EXPECT_EQ(screen.countercalls, 3u);
}

TEST(driver, anUnreadableWorkingDirectoryComposesAgainstDot) {
  board b;
  b.files.cwd.assign(1, '.');
  EXPECT_EQ(b.run(), 255);
  EXPECT_EQ(b.state.settings.configpath, hostform(".\\dlboard.cfg"));
  EXPECT_EQ(b.state.settings.bulletinbase, hostform(".\\graph\\dndat"));
}

// Every way a run can end: what is missing or fails, and the status.
struct outcomecase {
  const char* what;
  int status;
  const char* missing;    // removed before the run
  const char* readfails;  // the file whose reads fail ...
  std::size_t (*readat)(const std::string& bytes);  // ... after so many of its bytes
  const char* writefails;  // the bulletin whose write fails ...
  std::size_t writeat;     // ... after so many bytes
  bool commitfails;        // or whose commit fails
};

constexpr std::size_t at6(const std::string&) { return 6; }
constexpr std::size_t at3(const std::string&) { return 3; }
constexpr std::size_t at10(const std::string&) { return 10; }

const outcomecase outcomes[] = {
    {"a whole run", 0, "", "", nullptr, "", 0, false},
    {"no configuration", 255, "dlboard.cfg", "", nullptr, "", 0, false},
    {"a configuration read failing in the header", 255, "", "dlboard.cfg", at6, "", 0, false},
    {"a configuration read failing after the dlpath file", 255, "", "dlboard.cfg",
     [](const std::string& cfg) { return cfg.find("0\r\n2\r\n") + 1; }, "", 0, false},
    {"no dlpath file", 254, "dlpath.txt", "", nullptr, "", 0, false},
    {"a dlpath read failing", 254, "", "dlpath.txt", at3, "", 0, false},
    {"no log", 0, "log.txt", "", nullptr, "", 0, false},
    {"a log read failing", 255, "", "log.txt", at10, "", 0, false},
    {"no graph directory", 255, "graph", "", nullptr, "", 0, false},
    {"a bulletin write failing", 255, "", "", nullptr, "graph/dndat2", 5, false},
    {"a commit failing", 255, "", "", nullptr, "graph/dndat1", 1 << 20, true},
    {"a style line read failing", 255, "", "dlboard.cfg",
     [](const std::string& cfg) { return cfg.size() - 3; }, "", 0, false},
};

// Sets up the BBS of the outcome on either board: four download
// directories, two of them listed twice, two bulletins.
template <class anyboard>
void prepare(anyboard& b, const outcomecase& c) {
  std::string dlpath = b.read("dlpath.txt");
  for (const char* name : {"files/", "more/", "again/", "more/x", "files/y"}) {
    b.mkdir(std::string(name).substr(0, std::string(name).find('/')));
    dlpath += std::string(name) + "\r\n";
  }
  b.write("dlpath.txt", dlpath);
  b.write("files/A.ZIP", "12345");
  b.config("dlboard.cfg", "0\r\n2\r\nR N B C P G F X\r\nr n b c p g f x\r\n");
  b.write("log.txt", "(D),ANN,03-15-1994,1,A.ZIP\r\n(D),BOB,03-15-1994,1,B.ZIP\r\n");
  if (*c.readfails) b.failread(c.readfails, c.readat(b.read(c.readfails)));
  if (*c.writefails) b.failwrite(c.writefails, c.writeat, c.commitfails);
  if (*c.missing) b.remove(c.missing);
}

TEST(driver, everyOutcomeClosesWhatTheRunOpened) {
  // Whatever the status, the run leaves the process with the handles it
  // found: a test process or a long-lived caller can run it again and again.
  for (const outcomecase& c : outcomes) {
    diskboard b;
    prepare(b, c);
    int before = openhandles();
    EXPECT_EQ(b.run(), c.status) << c.what;
    EXPECT_EQ(openhandles(), before) << c.what;
  }
}

TEST(driver, everyOutcomeClosesEachHandleOnceWhereItWasOpened) {
  // In memory a handle closed twice, or used after it was closed, stops the
  // test at once; a count of the process's handles could not tell.
  for (const outcomecase& c : outcomes) {
    board b;
    prepare(b, c);
    EXPECT_EQ(b.run(), c.status) << c.what;
    EXPECT_EQ(b.files.openinputs(), 0u) << c.what;
    EXPECT_EQ(b.files.opendirectories(), 0u) << c.what;
    EXPECT_EQ(b.files.openoutputs(), 0u) << c.what;
  }
}

TEST(driver, aRunThatMustWaitForTheLockSaysSo) {
  board b;
  b.config("dlboard.cfg", "0\r\n1\r\nR N B C P G F X\r\n");
  b.write("log.txt", "(D),ANN,03-15-1994,1,A.ZIP\r\n");
  b.files.lockheldbyanother = true;
  EXPECT_EQ(b.run(), 0);
  EXPECT_EQ(b.rows, "Processing download.txt [2    ]\nSorting users.\n"
                    "Waiting for another run to finish writing.\nWriting bulletin(s).\n");
  EXPECT_EQ(b.files.listing("graph"), std::vector<std::string>{"dndat1"});
  EXPECT_EQ(b.files.locks, 0);
  // Once the lock is held, and only then, the killed runs' files are swept.
  EXPECT_EQ(b.files.sweeps, 1);
}

struct lockfaultcase {
  int fault;
  int status;
  std::string rows;  // after "Sorting users."
  std::vector<std::string> graph;
};

// A lock that cannot be had is never passed over in silence: the run says
// so and writes; a bulletins' directory whose link the run may not follow
// stops it before anything is written, the row naming the directory.
TEST(driver, aLockThatCannotBeHadIsSaidAndAGraphLinkRefusedStopsTheRun) {
  const std::string graph = hostdospaths ? "/bbs\\graph\\" : "/bbs/graph/";
  const lockfaultcase cases[] = {
      {locknotheld, 0,
       "Warning: writing lock not taken: \"" + graph + "\"\nWriting bulletin(s).\n", {"dndat1"}},
      {lockrefused, 255,
       "Writing bulletin(s).\nError opening bulletin file:: Permission denied\n"
       "  \"" + graph + "\": Permission denied\n",
       {}},
  };
  for (const lockfaultcase& c : cases) {
    board b;
    b.config("dlboard.cfg", "0\r\n1\r\nR N B C P G F X\r\n");
    b.write("log.txt", "(D),ANN,03-15-1994,1,A.ZIP\r\n");
    b.files.lockfault = c.fault;
    EXPECT_EQ(b.run(), c.status) << c.fault;
    EXPECT_EQ(b.rows, "Processing download.txt [2    ]\nSorting users.\n" + c.rows) << c.fault;
    EXPECT_EQ(b.files.listing("graph"), c.graph) << c.fault;
    EXPECT_EQ(b.files.sweeps, 0) << c.fault;  // no lock, no sweep
  }
}

// The lock is the directory of the bulletins, ended at the host's last
// separator: on Windows the bulletins' path is written with '\'.
TEST(driver, theLockIsTakenOnTheBulletinsDirectory) {
  for (const variant* build : {&downloadvariant, &uploadvariant}) {
    board b;
    b.config(build == &downloadvariant ? "dlboard.cfg" : "ulboard.cfg",
             "0\r\n1\r\nR N B C P G F X\r\n");
    b.write("log.txt", "");
    EXPECT_EQ(b.run(*build), 0);
#ifdef _WIN32
    EXPECT_EQ(b.files.lockdirectory, "/bbs\\graph\\");
#else
    EXPECT_EQ(b.files.lockdirectory, "/bbs/graph/");
#endif
    EXPECT_EQ(b.files.sweeps, 1);
    EXPECT_EQ(b.files.locks, 0);
  }
}

// The files of a board that note, for every file a run puts in place,
// whether it held the writing lock then.
struct lockwatch : memfiles {
  bool commitreplace(int handle, std::string& error, ownershiplost& lost) override {
    bool committed = memfiles::commitreplace(handle, error, lost);
    if (committed) underlock.push_back(locks > 0);
    return committed;
  }
  std::vector<bool> underlock;
};

// --json: the ranking is put in place after the last bulletin, under the
// same lock; a bulletin fault stops the run before it; its own fault leaves
// the bulletins standing.
TEST(driver, theJsonComesAfterTheLastBulletinUnderTheLock) {
  struct jsoncase {
    const char* what;
    std::string failing;
    bool failcommit;
    int status;
    std::vector<std::string> written;
    std::string errors;
  } cases[] = {
      {"written", "", false, 0, {"/bbs/graph/dndat1", "/bbs/graph/dndat2", "/bbs/web/top.json"}, ""},
      // The bulletin's name as the run composed it follows this message.
      {"a bulletin fails", "/bbs/graph/dndat2", true, 255, {"/bbs/graph/dndat1"},
       "Error writing bulletin file:: No space left on device\n  \""},
      {"the json fails", "/bbs/web/top.json", true, 255, {"/bbs/graph/dndat1", "/bbs/graph/dndat2"},
       "Error writing json file:: No space left on device\n"
       "  \"web/top.json\": No space left on device\n"},
  };
  for (const jsoncase& c : cases) {
    lockwatch files;
    files.adddirectory("graph");
    files.adddirectory("web");
    files.addfile("dlpath.txt", "files/\r\n");
    files.addfile("files/A.ZIP", std::string(10, 'a'));
    files.addfile("dlboard.cfg", "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n2\r\nR N B C P G F X\r\nR N B C P G F X\r\n");
    files.addfile("log.txt", "(D),ANN,03-15-1994,1,A.ZIP\r\n");
    files.failwritepath = c.failing;
    files.failcommit = c.failcommit;
    fixedclock clock{today};
    std::string rows;
    headlessconsole screen{[&rows](std::string_view row) { rows += row; }};
    runhost host{screen, files, clock};
    host.options.jsonpath = "web/top.json";
    runstate state;
    int status = runprogram(downloadvariant, host, state);
    screen.finish();
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(files.written, c.written) << c.what;
    EXPECT_EQ(files.underlock, std::vector<bool>(c.written.size(), true)) << c.what;
    std::string errors = c.errors;
    if (c.written.size() == 1) errors += state.settings.bulletinbase + "2\": No space left on device\n";
    EXPECT_EQ(rows.substr(rows.find("Writing bulletin(s).\n") + 21), errors) << c.what;
    EXPECT_EQ(files.locks, 0) << c.what;
    EXPECT_EQ(files.openoutputs(), 0u) << c.what;
  }
}

// A console that renames the BBS directory as the scan begins, and puts
// another BBS at its old name.
struct movingconsole : headlessconsole {
  movingconsole(const scratchdir& dir, std::string& rows)
      : headlessconsole([&rows](std::string_view row) { rows += row; }), dir(dir) {}
  void markcounter() override {
    std::filesystem::rename(dir.path("bbs"), dir.path("moved"));
    dir.write("bbs/dlboard.cfg", "an impostor's configuration\r\n");
    dir.mkdir("bbs/graph");
    headlessconsole::markcounter();
  }
  const scratchdir& dir;
};

TEST(driver, aBbsDirectoryRenamedDuringTheRunGetsItsOwnBulletins) {
#ifdef _WIN32
  GTEST_SKIP() << "needs files opened relative to a handle on the working directory, which "
                  "Windows does not have (nor lets a directory in use be renamed)";
#endif
  scratchdir dir;
  dir.write("bbs/dlboard.cfg", "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n");
  dir.write("bbs/dlpath.txt", "files/\r\n");
  dir.write("bbs/files/A.ZIP", std::string(300, 'a'));
  dir.write("bbs/log.txt", "(D),ANN,03-15-1994,1,A.ZIP\r\n");
  dir.mkdir("bbs/graph");
  fakefiles files(dir.path("bbs"));
  fixedclock clock{today};
  std::string rows;
  movingconsole screen(dir, rows);
  runhost host{screen, files, clock};
  runstate state;
  EXPECT_EQ(runprogram(downloadvariant, host, state), 0);
  screen.finish();
  EXPECT_EQ(rows, "Processing download.txt [2    ]\nSorting users.\nWriting bulletin(s).\n");
  // The names stay those the run composed at its start.
  EXPECT_EQ(state.settings.bulletinbase, dir.path("bbs/graph/dndat"));
  EXPECT_EQ(dir.read("moved/graph/dndat1"),
            "R  1. NANN                 @POS:21@F[B       300F] @POS:32@F[C         1F] "
            "F[P100.00F]@POS:60@G" + std::string(20, '\xDB') + "G\xDB\r\n");
  EXPECT_EQ(listing(dir.path("bbs/graph")), std::vector<std::string>{});
}

}  // namespace
