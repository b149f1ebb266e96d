/*
 * Runs the boardlog command line, logrun, in-process and compares its exit status, standard
 * output, error rows and files with exact expected values. One helper passes the arguments, a
 * fixed clock and a collecting writer to logrun, and tests of a refusing standard output call
 * logrun directly with a writer of their own. Most set-ups live in memory under /bbs, while the
 * out-of-memory tests use a real scratch directory so that open handles and leftover files can be
 * counted. Failing runs are held to one rule: status 255, and the file that was to be replaced or
 * appended to stays as it was.
 */
#include "run/logmain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakeconsole.h"
#include "support/fakefiles.h"
#include "support/memfiles.h"
#include "support/scratch.h"
#include "support/tallies.h"
#include "support/userbases.h"

namespace {

// What one run left behind: status is logrun's return value, out the bytes given to the standard
// output writer, rows the messages on the error console. The initial -1 matches neither status the
// tests expect, 0 or 255.
struct logrunresult {
  int status = -1;
  std::string out;
  std::string rows;
};

// Takes the file system by reference, so a test can run twice on the same files and look at them
// afterwards. The arguments start at the log format, with no program name before them.
logrunresult runlog(filesystem& files, const std::vector<std::string>& arguments) {
  logrunresult result;
  fakeconsole rows;
  // Accepts whatever it is given and returns true, so a failure seen through this helper comes
  // from the files or the arguments, not from standard output.
  transferwriter toout = [&](std::string_view bytes, std::string&) {
    result.out += bytes;
    return true;
  };
  fixedclock clock({2025, 1, 7});
  result.status = logrun(arguments, files, clock, rows, nullptr, toout);
  result.rows = rows.errors;
  return result;
}

// Shares no line with the converted text, so a comparison tells an old file left whole from one
// that was replaced or appended to.
const std::string oldlog = "(D),OLD,01-01-2024,00:00,OLD.ZIP\r\n";
// The caller's name stands only on the ++ line and the day and time only on the @ line, so the D-
// and U+ lines need both lines before them to become transfers.
const std::string daily =
    "@  09:14a  Mon Jan 06 2025            Node   1\r\n"
    "++ (0012)  Joe Caller                 Logon 4711 - 1\r\n"
    "D- downloaded game pack.zip (1048576 bytes) from Main Uploads\r\n"
    "U+ uploaded newdemo.zip (345678 bytes) to Main Uploads\r\n";
// What daily turns into: 09:14a on Mon Jan 06 2025 becomes 01-06-2025,09:14, and both transfers go
// to Joe Caller. The space in "game pack.zip" is kept; sizes, node and area names are dropped.
const std::string converted =
    "(D),Joe Caller,01-06-2025,09:14,game pack.zip\r\n"
    "(U),Joe Caller,01-06-2025,09:14,newdemo.zip\r\n";
// The count decides the wording: 1 gives "download", "upload" and "log", while 0 gives "lines".
const std::string summary = "Written 1 download and 1 upload from 1 log; 0 lines not understood\n";

// Files are laid under /bbs, while the tests name them relatively: "sbbs/logs" on the command line
// is /bbs/sbbs/logs here.
void laybbs(memfiles& files) {
  files.addfile("/bbs/sbbs/logs/010625.log", daily);
  files.addfile("/bbs/DOWNLOAD.TXT", oldlog);
}

TEST(logrun, writesTheTransferLogToStandardOutputOrReplacesTheOutFile) {
  memfiles files;
  laybbs(files);
  logrunresult plain = runlog(files, {"synchronet", "sbbs/logs"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, converted);
  EXPECT_EQ(plain.rows, summary);

  // The same run with --out: the lines move from standard output to the file, and oldlog is gone
  // from it, not kept in front.
  logrunresult out = runlog(files, {"synchronet", "--out", "DOWNLOAD.TXT", "sbbs/logs"});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(out.rows, summary);
  EXPECT_EQ(files.contents("/bbs/DOWNLOAD.TXT"), converted);
  EXPECT_EQ(files.openoutputs(), 0u);
}

// With --update the transfer log is appended to, never written anew: a
// second run on the same logs adds nothing, and standard output is no
// product (one that takes nothing stops nothing).
TEST(logrun, updatesTheLastingTransferLogWithWhatNoRunWroteBefore) {
  memfiles files;
  laybbs(files);
  // Emptied first, since --update appends: with oldlog still in the file, the contents would not
  // equal converted alone.
  files.addfile("/bbs/DOWNLOAD.TXT", "");
  const std::vector<std::string> arguments{"synchronet", "--update", "DOWNLOAD.TXT", "sbbs/logs"};
  logrunresult first = runlog(files, arguments);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.rows, summary);
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(files.contents("/bbs/DOWNLOAD.TXT"), converted);
  logrunresult again = runlog(files, arguments);
  // The log is still read and counted as 1 log; only its transfers, written by the first run, are
  // left out of the counts.
  EXPECT_EQ(again.rows, "Written 0 downloads and 0 uploads from 1 log; 0 lines not understood\n");
  EXPECT_EQ(files.contents("/bbs/DOWNLOAD.TXT"), converted);
  // Asks only that a state file lies beside the transfer log, not what it holds.
  EXPECT_NE(files.contents("/bbs/DOWNLOAD.TXT.state"), "<missing>");
}

TEST(logrun, leavesTheOldOutFileWholeWhenTheRunFails) {
  struct failure {
    const char* what;
    // 10 falls inside the first converted line, so the write breaks off with part of the text out;
    // nofault leaves writing alone where the fault lies elsewhere.
    std::size_t failwriteat;
    bool failcommit;
    std::string log;
    std::string rows;
  };
  const failure cases[] = {
      {"a write that fails part way", 10, false, "sbbs/logs",
       "Error writing transfer log\n  \"DOWNLOAD.TXT\": No space left on device\n"},
      {"a commit that fails", nofault, true, "sbbs/logs",
       "Error writing transfer log\n  \"DOWNLOAD.TXT\": No space left on device\n"},
      {"a log that is not there", nofault, false, "sbbs/logs/010725.log",
       "Error opening log\n  \"sbbs/logs/010725.log\": No such file or directory\n"},
      {"a log of a version boardlog does not know", nofault, false, "sbbs/new/010625.log",
       "Error reading log\n  \"sbbs/new/010625.log\": not a Synchronet log, or of a version "
       "boardlog does not know\n"},
  };
  for (const failure& c : cases) {
    memfiles files;
    laybbs(files);
    // Laid for each case but read only by the last, which names it; the others name paths under
    // sbbs/logs.
    files.addfile("/bbs/sbbs/new/010625.log",
                  "#  2025-01-06T09:14:00 Node 1\r\n#> Joe Caller downloaded game.zip\r\n");
    // Names the file that the two settings below apply to. In the last two cases neither setting
    // is a fault, so what stops those runs is the log they were asked to read.
    files.failwritepath = "/bbs/DOWNLOAD.TXT";
    files.failwriteat = c.failwriteat;
    files.failcommit = c.failcommit;
    // Uses the joined form --out=FILE, where the tests above give the value as an argument of its
    // own.
    logrunresult run = runlog(files, {"synchronet", "--out=DOWNLOAD.TXT", c.log});
    EXPECT_EQ(run.status, 255) << c.what;
    EXPECT_EQ(run.rows, c.rows) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(files.contents("/bbs/DOWNLOAD.TXT"), oldlog) << c.what;
    EXPECT_EQ(files.openoutputs(), 0u) << c.what;
    EXPECT_TRUE(files.written.empty()) << c.what;
  }
}

TEST(logrun, refusesABadCommandLineWithTheUsage) {
  struct badline {
    std::vector<std::string> arguments;
    std::string error;
  };
  // The first argument is taken as the format, so a lone "sbbs/logs" is an unknown format, not a
  // missing one, and "Synchronet" fails because case counts. The days refused are one that does
  // not exist (30 February), one in the wrong order and one without leading zeros.
  const badline cases[] = {
      {{}, "boardlog: no log format given"},
      {{"sbbs/logs"}, "boardlog: unknown log format sbbs/logs (synchronet, mystic or wwiv)"},
      {{"Synchronet", "sbbs/logs"}, "boardlog: unknown log format Synchronet (synchronet, mystic or wwiv)"},
      {{"synchronet"}, "boardlog: no log given"},
      {{"synchronet", "--days", "3", "sbbs/logs"}, "boardlog: unknown option --days"},
      {{"synchronet", "sbbs/logs", "--out"}, "boardlog: --out needs a value"},
      {{"synchronet", "--since", "2025-02-30", "sbbs/logs"},
       "boardlog: --since needs a day as YYYY-MM-DD"},
      {{"synchronet", "--since", "06-01-2025", "sbbs/logs"},
       "boardlog: --since needs a day as YYYY-MM-DD"},
      {{"synchronet", "--since=2025-1-6", "sbbs/logs"},
       "boardlog: --since needs a day as YYYY-MM-DD"},
      {{"synchronet", "--update", "DOWNLOAD.TXT", "--out", "OTHER.TXT", "sbbs/logs"},
       "boardlog: --update and --out exclude each other"},
      {{"synchronet", "--update", "DOWNLOAD.TXT", "--sysops", "sbbs/data"},
       "boardlog: --update is for logs, not --sysops"},
      {{"synchronet", "--update", "DOWNLOAD.TXT"}, "boardlog: no log given"},
  };
  for (const badline& c : cases) {
    memfiles files;
    laybbs(files);
    logrunresult run = runlog(files, c.arguments);
    EXPECT_EQ(run.status, 255) << c.error;
    EXPECT_EQ(run.rows, c.error + "\n" + logusagetext()) << c.error;
    EXPECT_EQ(run.out, "");
    // The command line is judged before a file is opened. The file system is new for each case, so
    // the count starts from nothing.
    EXPECT_EQ(files.opens, 0u) << c.error;
    EXPECT_EQ(files.contents("/bbs/DOWNLOAD.TXT"), oldlog);
  }
}

TEST(logrun, showsItsUsageAndVersionWithoutTouchingAFile) {
  memfiles files;
  logrunresult help = runlog(files, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, logusagetext());
  EXPECT_EQ(runlog(files, {"-h"}).out, logusagetext());
  logrunresult version = runlog(files, {"--version"});
  // DLBOARD_VERSION is joined to its neighbours at compile time and so has to be a string literal.
  EXPECT_EQ(version.out, "boardlog " DLBOARD_VERSION "\n");
  EXPECT_EQ(version.rows, "");
  // Counts over all three runs above, as they share one file system.
  EXPECT_EQ(files.opens, 0u);
  EXPECT_TRUE(files.outputs.empty());
}

TEST(logrun, takesTheTransfersFromSinceOn) {
  memfiles files;
  laybbs(files);
  // A second day beside the one laybbs lays. With --since 2025-01-07 the transfers of 6 January
  // fall away and those of the 7th stay, so the day given is itself included; 01:00p comes out as
  // 13:00.
  files.addfile("/bbs/sbbs/logs/010725.log",
                "@  01:00p  Tue Jan 07 2025            Node   1\r\n"
                "++ (0012)  Mary                       Logon 4712 - 1\r\n"
                "D- downloaded late.zip (1 bytes) from Main Uploads\r\n");
  logrunresult run = runlog(files, {"synchronet", "--since", "2025-01-07", "sbbs/logs"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "(D),Mary,01-07-2025,13:00,late.zip\r\n");
}

TEST(logrun, runningOutOfMemoryEndsTheRunWithAMessageAndTheOldOutFileWhole) {
  // Wherever memory runs out, on a thread that reads logs ahead or on the
  // run's own, the run says so and ends: the old --out file stays whole, no
  // staged file is left beside it, and every file it opened is closed.
  const struct {
    const char* what;
    // The end of the path at which memory runs out; it picks both the moment of the failure and
    // whether a log or the transfer log is concerned.
    const char* suffix;
    bool tostdout;
  } cases[] = {
      {"reading the first of three logs", "010625.log", false},
      {"reading the last log", "010825.log", false},
      {"reading a log, the lines for standard output", "010725.log", true},
      {"writing the transfer log", "DOWNLOAD.TXT", false},
  };
  // Either the memory itself runs out, or a buffer would grow past the
  // largest size of the system's types (within reach on 32 bits).
  for (bool outofsizes : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (outofsizes ? ", std::length_error" : ", std::bad_alloc"));
      scratchdir dir;
      for (const char* name : {"010625.log", "010725.log", "010825.log"})
        dir.write(std::string("logs/") + name, daily);
      dir.write("DOWNLOAD.TXT", oldlog);
      // Taken once the logs and the old transfer log are in place, so a name that the run adds and
      // leaves behind makes the later listing differ.
      const std::vector<std::string> before = listing(dir.root);
      fakefiles files;
      files.outofmemorysuffix = c.suffix;
      files.outofsizes = outofsizes;
      std::vector<std::string> arguments{"synchronet", dir.path("logs")};
      // Goes in right after the format, giving synchronet, --out, the file, then the log
      // directory.
      if (!c.tostdout) arguments.insert(arguments.begin() + 1, {"--out", dir.path("DOWNLOAD.TXT")});
      // The test process has handles of its own, so the run is held to the number open just before
      // it, not to zero.
      int handles = openhandles();
      logrunresult run = runlog(files, arguments);
      EXPECT_EQ(run.status, 255);
      EXPECT_EQ(run.rows, "Out of memory\n");
      // Matters most for the standard output case: memory runs out at 010725.log, the second of
      // three logs, and not even the lines of the first have been written out.
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(openhandles(), handles);
      EXPECT_EQ(dir.read("DOWNLOAD.TXT"), oldlog);
      EXPECT_EQ(listing(dir.root), before) << "a staged file left behind";
    }
  }
}

// Out of memory with --update: the transfer log and its state as the run
// before left them, nothing staged beside them, every file closed.
TEST(logrun, runningOutOfMemoryLeavesTheLastingTransferLogAsItWas) {
  // One failure while the new log is read, one while the transfer log is written.
  for (const char* suffix : {"010725.log", "DOWNLOAD.TXT"}) {
    SCOPED_TRACE(suffix);
    scratchdir dir;
    dir.write("logs/010625.log", daily);
    const std::vector<std::string> arguments{"synchronet", "--update", dir.path("DOWNLOAD.TXT"),
                                             dir.path("logs")};
    fakefiles files;
    // This run makes the transfer log and its state, which the second run must leave alone, so the
    // test cannot go on without it. The memory fault is set on the same files only afterwards.
    ASSERT_EQ(runlog(files, arguments).status, 0);
    // Gives the second run a transfer that the first did not write, so it has something to append.
    dir.write("logs/010725.log", "@  09:14a  Tue Jan 07 2025            Node   1\r\n"
                                 "++ (0012)  Mary                       Logon 4712 - 1\r\n"
                                 "D- downloaded b.zip (1 bytes) from Main Uploads\r\n");
    const std::string log = dir.read("DOWNLOAD.TXT");
    const std::string state = dir.read("DOWNLOAD.TXT.state");
    const std::vector<std::string> before = listing(dir.root);
    files.outofmemorysuffix = suffix;
    int handles = openhandles();
    logrunresult run = runlog(files, arguments);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.rows, "Out of memory\n");
    EXPECT_EQ(openhandles(), handles);
    EXPECT_EQ(dir.read("DOWNLOAD.TXT"), log);
    EXPECT_EQ(dir.read("DOWNLOAD.TXT.state"), state);
    EXPECT_EQ(listing(dir.root), before) << "a staged file left behind";
  }
}

TEST(logrun, aStandardOutputThatTakesNothingStopsTheRunBeforeALogIsRead) {
  // Standard output is the product of a run without --out: one that takes
  // no bytes at all (the run was started without one) is an error, even for
  // logs that hold no transfer, and no log is read for nothing. With --out
  // it is not used, and the usage and version texts fail on it as any
  // write does.
  const std::string closed = "  standard output: Bad file descriptor";
  // Refuses any call, even one with no bytes, and hands back the system's text, which the run
  // prints beneath its own message.
  transferwriter tonowhere = [&](std::string_view, std::string& error) {
    error = closed;
    return false;
  };
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string rows;
  } cases[] = {
      {{"synchronet", "sbbs/logs"}, 255, "Error writing transfer log\n" + closed + "\n"},
      {{"synchronet", "sbbs/quiet"}, 255, "Error writing transfer log\n" + closed + "\n"},
      {{"synchronet", "--out", "DOWNLOAD.TXT", "sbbs/logs"}, 0, summary},
      {{"--version"}, 255, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    memfiles files;
    laybbs(files);
    files.addfile("/bbs/sbbs/quiet/010625.log",
                  "@  09:14a  Mon Jan 06 2025            Node   1\r\n"
                  "++ (0012)  Joe Caller                 Logon 4711 - 1\r\n");
    fakeconsole rows;
    fixedclock clock({2025, 1, 7});
    // Calls logrun directly, because the helper's own writer accepts everything.
    EXPECT_EQ(logrun(c.arguments, files, clock, rows, nullptr, tonowhere), c.status);
    EXPECT_EQ(rows.errors, c.rows);
    if (c.status != 0) {
      // No log was opened, so standard output was tried before the reading began.
      EXPECT_EQ(files.opens, 0u);
      EXPECT_EQ(files.contents("/bbs/DOWNLOAD.TXT"), oldlog);
    } else {
      EXPECT_EQ(files.contents("/bbs/DOWNLOAD.TXT"), converted);
    }
  }
}

// The sysop accounts: Synchronet's user.tab with its sysop, a co-sysop
// and a caller.
void laysysops(memfiles& files) {
  // Levels 99, 90 and 20 put one account on the level used when --level is not given, 90, and one
  // on the 20 that a test asks for, so both limits are met exactly.
  files.addfile("/bbs/sbbs/data/user/user.tab", synchronettabslot(1, {"Sysop", 99}) +
                                                    synchronettabslot(2, {"Co Sysop", 90}) +
                                                    synchronettabslot(3, {"Joe Caller", 20}));
  // Sysop is in the user base too, which shows what becomes of a name found in both places.
  files.addfile("/bbs/own.txt", "Guest\r\nSysop\r\n");
  files.addfile("/bbs/dlboard.exc", "Old Sysop\r\n");
}

TEST(logrun, writesTheExclusionFileToStandardOutputOrReplacesTheOutFile) {
  memfiles files;
  laysysops(files);
  logrunresult plain = runlog(files, {"synchronet", "--sysops", "sbbs/data"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "Sysop\r\nCo Sysop\r\n");
  EXPECT_EQ(plain.rows, "Written 2 names of level 90 or above (Synchronet 3.20 on, user.tab)\n");

  // Level 20 takes in Joe Caller, whose level is exactly 20. The names of the user base come
  // first, then those of the --also file; Sysop is not repeated, so only Guest counts as coming
  // from that file.
  logrunresult out = runlog(files, {"synchronet", "--sysops", "sbbs/data", "--level", "20",
                                    "--also", "own.txt", "--out", "dlboard.exc"});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(out.rows,
            "Written 3 names of level 20 or above (Synchronet 3.20 on, user.tab) and 1 from the "
            "--also file\n");
  EXPECT_EQ(files.contents("/bbs/dlboard.exc"), "Sysop\r\nCo Sysop\r\nJoe Caller\r\nGuest\r\n");
  EXPECT_EQ(files.openoutputs(), 0u);
}

TEST(logrun, leavesTheOldExclusionFileWholeWhenTheRunFails) {
  struct failure {
    const char* what;
    std::vector<std::string> arguments;
    bool failcommit;
    std::string rows;
  };
  // The first case asks for a mystic user base in a directory that holds Synchronet's, so the
  // directory is there but users.dat is not.
  const failure cases[] = {
      {"a user base that is not there", {"mystic", "--sysops", "sbbs/data"}, false,
       "Error finding user base\n  \"sbbs/data\": no users.dat in the directory\n"},
      {"an --also file that is not there", {"synchronet", "--sysops", "sbbs/data", "--also", "own"},
       false, "Error opening --also file\n  \"own\": No such file or directory\n"},
      {"a commit that fails", {"synchronet", "--sysops", "sbbs/data"}, true,
       "Error writing exclusion file\n  \"dlboard.exc\": No space left on device\n"},
  };
  for (const failure& c : cases) {
    memfiles files;
    laysysops(files);
    files.failwritepath = "/bbs/dlboard.exc";
    files.failcommit = c.failcommit;
    std::vector<std::string> arguments = c.arguments;
    // Added to each case here, so the old exclusion file is at stake in all of them, whatever
    // stops the run.
    arguments.insert(arguments.end(), {"--out", "dlboard.exc"});
    logrunresult run = runlog(files, arguments);
    EXPECT_EQ(run.status, 255) << c.what;
    EXPECT_EQ(run.rows, c.rows) << c.what;
    EXPECT_EQ(files.contents("/bbs/dlboard.exc"), "Old Sysop\r\n") << c.what;
    EXPECT_EQ(files.openoutputs(), 0u) << c.what;
    EXPECT_TRUE(files.written.empty()) << c.what;
  }
}

TEST(logrun, refusesSysopsOptionsThatDoNotFitWithTheUsage) {
  struct badline {
    std::vector<std::string> arguments;
    std::string error;
  };
  // The highest level depends on the format: 99 for synchronet, 255 for wwiv and mystic, and 100
  // and 256 are each one past it. "-1" after --level is read as its value, not as an option, and
  // an empty value is refused as a level, while --sysops at the end of the line has no value at
  // all.
  const badline cases[] = {
      {{"synchronet", "--level", "90", "sbbs/logs"}, "boardlog: --level needs --sysops"},
      {{"synchronet", "--also", "own.txt", "sbbs/logs"}, "boardlog: --also needs --sysops"},
      {{"synchronet", "--sysops", "sbbs/data", "sbbs/logs"}, "boardlog: --sysops reads no log"},
      {{"synchronet", "--sysops", "sbbs/data", "--since", "2025-01-06"},
       "boardlog: --since is for logs, not --sysops"},
      {{"synchronet", "--sysops", "sbbs/data", "--level", "100"},
       "boardlog: --level needs a level from 0 to 99 for synchronet"},
      {{"wwiv", "--sysops", "data", "--level", "256"},
       "boardlog: --level needs a level from 0 to 255 for wwiv"},
      {{"mystic", "--sysops", "data", "--level", "-1"},
       "boardlog: --level needs a level from 0 to 255 for mystic"},
      {{"mystic", "--sysops", "data", "--level=high"},
       "boardlog: --level needs a level from 0 to 255 for mystic"},
      {{"mystic", "--sysops", "data", "--level", ""},
       "boardlog: --level needs a level from 0 to 255 for mystic"},
      {{"mystic", "--sysops"}, "boardlog: --sysops needs a value"},
  };
  for (const badline& c : cases) {
    memfiles files;
    laysysops(files);
    logrunresult run = runlog(files, c.arguments);
    EXPECT_EQ(run.status, 255) << c.error;
    EXPECT_EQ(run.rows, c.error + "\n" + logusagetext()) << c.error;
    EXPECT_EQ(run.out, "");
    // The wwiv and mystic cases name a directory that was not laid; as the options are judged
    // first, the row is about the level and not about a user base that cannot be found.
    EXPECT_EQ(files.opens, 0u) << c.error;
  }
}

}  // namespace
