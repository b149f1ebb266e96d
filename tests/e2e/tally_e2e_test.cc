// The tally end to end: the built programs on a scratch BBS.
#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headlessconsole.h"
#include "platform/sanitized.h"
#include "run/driver.h"
#include "support/childrun.h"
#include "support/expectedrow.h"
#include "support/fakeconsole.h"
#include "support/fakefiles.h"
#include "support/scratch.h"
#include "support/tallybbs.h"
#include "support/tallies.h"

namespace {

// Both programs run in turn on one scratch BBS, so the second run also shows that ulboard leaves
// dlboard's bulletin as it was.
TEST(tallyprograms, eachProgramCountsItsOwnKind) {
  scratchdir dir;
  maketallybbs(dir, todaylogdate());
  childresult down = runchild(DLBOARD_BIN, {}, dir.root);
  EXPECT_EQ(down.status, 0);
  EXPECT_EQ(down.out, "");
  // Progress goes to standard error while standard output stays empty. The name in the row is not
  // the log's path: other tests here configure log.txt and still expect "download.txt".
  EXPECT_EQ(down.err, "Processing download.txt [11   ]\nSorting users.\nWriting bulletin(s).\n");
  EXPECT_EQ(dir.read("graph/dndat1"), tallydndat);

  childresult up = runchild(ULBOARD_BIN, {}, dir.root, "dumb");
  EXPECT_EQ(up.status, 0);
  EXPECT_EQ(up.out, "");
  // ulboard's last row has no full stop after "bulletin(s)", unlike dlboard's, and the comparison
  // is exact to the byte.
  EXPECT_EQ(up.err, "Processing download.txt [11   ]\nSorting users.\nWriting bulletin(s)\n");
  EXPECT_EQ(dir.read("graph/updat1"), tallyupdat);
  // A second look at the download bulletin, now that the upload run has finished.
  EXPECT_EQ(dir.read("graph/dndat1"), tallydndat);
}

// A missing log is not fatal: the run reports it, goes through every phase with no users, and ends
// with status 0 and an empty bulletin.
TEST(tallyprograms, aLogThatCannotBeOpenedListsNoUsers) {
  scratchdir dir;
  maketallybbs(dir, todaylogdate());
  // Removed only after the BBS is built, so the configuration still names a log that is no longer
  // there.
  std::remove(dir.path("log.txt").c_str());
  childresult run = runchild(DLBOARD_BIN, {}, dir.root);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  // The error comes before the progress row, whose five-place counter stays blank because no line
  // was read.
  EXPECT_EQ(run.err,
            "Error opening downtxtfile\n  \"log.txt\": No such file or directory\n"
            "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n");
  EXPECT_EQ(dir.read("graph/dndat1"), "");
}

TEST(tallyprograms, manyDownloadDirectoriesWithinTheHandleLimit) {
#ifdef _WIN32
  GTEST_SKIP() << "needs /bin/sh and ulimit -n; a Windows directory holds no handle";
#endif
  // More distinct directories than the file handles the process may hold,
  // under the usual limit and a low one: the run keeps handles for some and
  // asks by whole path for the rest, so it still finds its files.
  scratchdir dir;
  maketallybbs(dir, todaylogdate());
  std::string dlpath;
  // 1100 directories exceed both limits tried below, 1024 and 64, even before the handles a
  // process needs for anything else.
  for (int i = 0; i < 1100; ++i) {
    std::string name = "dir" + std::to_string(i);
    dir.mkdir(name);
    // The list ends each name with a backslash and CR LF, though the directories are made under
    // plain names: the program has to turn the one form into the other.
    dlpath += name + "\\\r\n";
  }
  // One file sits in the last directory listed and the other in the fourth, so finding both takes
  // directories from either end of the list.
  dir.write("dir1099/ONLY.ZIP", std::string(4000, 'o'));
  dir.write("dir3/EARLY.ZIP", std::string(1000, 'e'));
  dir.write("dlpath.txt", dlpath);
  dir.write("log.txt", "(D),ANN," + todaylogdate() + ",1,ONLY.ZIP\r\n(D),BOB," + todaylogdate() +
                           ",1,EARLY.ZIP\r\n");
  for (const char* limit : {"1024", "64"}) {
    // The argument after the -c string becomes the shell's $0, so the path needs no quoting inside
    // the command. exec puts the program in the shell's place, under the lowered limit and with
    // its own exit status; if ulimit fails, && keeps the program from starting and the status
    // check reports it.
    childresult run = runchild(
        "/bin/sh", {"-c", std::string("ulimit -n ") + limit + " && exec \"$0\"", DLBOARD_BIN},
        dir.root);
    EXPECT_EQ(run.status, 0) << limit;
    // The counter ends one above the number of log lines: two lines give 3.
    EXPECT_EQ(run.err, "Processing download.txt [3    ]\nSorting users.\nWriting bulletin(s).\n")
        << limit;
    // ANN has 4000 of 5000 bytes, 80 %. A bar block stands for 5 %, so 80 / 5 = 16 blocks, and one
    // end block follows; BOB's 20 % gives 4 and the end block.
    EXPECT_EQ(dir.read("graph/dndat1"),
              "  1. ANN                 @POS:21@[      4000] @POS:32@[         1] [80.00]@POS:60@" +
                  blocks(16) + blocks(1) + "\r\n" +
                  "  2. BOB                 @POS:21@[      1000] @POS:32@[         1] [20.00]@POS:60@" +
                  blocks(4) + blocks(1) + "\r\n")
        << limit;
  }
}

TEST(tallyprograms, lookupsUnderATinyHandleLimitGiveTheExactBytesOrSaySo) {
#ifdef _WIN32
  GTEST_SKIP() << "needs /bin/sh and ulimit -n";
#endif
#ifdef DLBOARD_EMULATED
  GTEST_SKIP() << "an emulator needs handles of its own: a handle limit is not the program's";
#endif
  if (sanitizedbuild) {
    GTEST_SKIP() << "the sanitizers' runtime needs handles of its own (a pipe to check memory)";
  }
  // 3,000 distinct files over six download directories, all empty but
  // two: each look-up opens the file it finds, and one that fails for want
  // of a handle and is taken for a missing file gives other bytes. Under
  // every limit the run gives the exact bytes, or stops saying why and
  // writes nothing.
  scratchdir dir;
  maketallybbs(dir, todaylogdate());
  const std::string d = todaylogdate();
  std::string dlpath;
  for (char i = '0'; i < '6'; ++i) {
    dlpath.append({'d', i, '/', '\r', '\n'});
    dir.mkdir(std::string{'d', i});
  }
  dir.write("dlpath.txt", dlpath);
  for (int i = 0; i < 3000; ++i) {
    // File i goes to directory i % 6, which spreads the names evenly over d0 to d5.
    dir.write(std::string{'d', static_cast<char>('0' + i % 6), '/', 'F'} + std::to_string(i) +
                  ".ZIP",
              "");
  }
  // Written after the loop, which already made this file empty (2999 % 6 = 5). Its odd number puts
  // it among ANN's downloads.
  dir.write("d5/F2999.ZIP", std::string(4000, 'a'));
  // The loop put an empty F1234.ZIP in d4 (1234 % 6 = 4), so this name exists twice. The 1000
  // bytes expected for BOB come from d2, which dlpath.txt lists first; a look-up that wrongly
  // passed over d2 would end at the empty file and give BOB 0.
  dir.write("d2/F1234.ZIP", std::string(1000, 'b'));
  std::string log;
  for (int i = 0; i < 3000; ++i) {
    // Odd numbers go to ANN and even ones to BOB, 1500 downloads each, so only the two files with
    // content set the ranks.
    log.append(i % 2 ? "(D),ANN," : "(D),BOB,");
    log.append(d);
    log.append(",1,F");
    log.append(std::to_string(i));
    log.append(".ZIP\r\n");
  }
  dir.write("log.txt", log);
  const std::string bulletin =
      "  1. ANN                 @POS:21@[      4000] @POS:32@[      1500] [80.00]@POS:60@" +
      blocks(16) + blocks(1) + "\r\n" +
      "  2. BOB                 @POS:21@[      1000] @POS:32@[      1500] [20.00]@POS:60@" +
      blocks(4) + blocks(1) + "\r\n";
  const std::string rows =
      "Processing download.txt [3001 ]\nSorting users.\nWriting bulletin(s).\n";
  // Counts the runs that ended with status 0. The limit 1024 occurs once and 32 twice, which makes
  // the three that the last check requires.
  int exact = 0;
  // Each limit three times: a fault of this kind shows only in some runs.
  for (const char* limit : {"1024", "32", "16", "32", "14", "12", "11", "10", "16", "12", "11",
                            "10", "14", "12", "11", "10"}) {
    // Put back before each run; otherwise the bulletin of an earlier successful run would hide
    // whether a failing one wrote anything.
    dir.write("graph/dndat1", "the old bulletin\r\n");
    childresult run = runchild(
        "/bin/sh", {"-c", std::string("ulimit -n ") + limit + " && exec \"$0\"", DLBOARD_BIN},
        dir.root, nullptr, 120);
    if (run.status == 0) {
      ++exact;
      EXPECT_EQ(run.err, rows) << limit;
      EXPECT_EQ(dir.read("graph/dndat1"), bulletin) << limit;
    } else {
      // Out of handles even for one look-up at a time: said, not hidden.
      EXPECT_EQ(run.status, 255) << limit;
      // Only the fixed parts are compared: the counter and the file named depend on where the
      // handles ran out, which can differ from run to run.
      EXPECT_TRUE(run.err.starts_with("Processing download.txt [") &&
                  run.err.find("]\nError measuring file\n  \"d") != std::string::npos &&
                  run.err.ends_with(".ZIP\": Too many open files\n"))
          << limit << ": " << run.err;
      EXPECT_EQ(dir.read("graph/dndat1"), "the old bulletin\r\n") << limit;
    }
  }
  // The usual limit and 32 leave handles enough (16 does too where the
  // test process hands the run none of its own).
  EXPECT_GE(exact, 3);
}

TEST(tallyprograms, aMillionNamesUnderALimitOnAddressSpace) {
#if defined(_WIN32) || defined(DLBOARD_EMULATED)
  GTEST_SKIP() << "needs setrlimit, and an emulator's own address space is not the program's";
#else
  if (sanitizedbuild) GTEST_SKIP() << "the sanitizers' own memory does not fit under a memory limit";
  // 10^6 distinct names under 200 MB of address space: the workers' stacks
  // and heaps must not take the room the names need.
  scratchdir dir;
  const std::string d = todaylogdate();
  dir.mkdir("graph");
  // The first line limits the bulletin to three rows, though the log holds 1000 users.
  dir.write("dlboard.cfg", "3\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\n");
  dir.write("dlpath.txt", "files/\r\n");
  dir.write("files/F0000007.ZIP", std::string(4000, 'a'));
  dir.write("files/F0000008.ZIP", std::string(1000, 'b'));
  std::string log;
  log.reserve(50u << 20);
  char line[80];
  for (int i = 0; i < 1000000; ++i) {
    // User i % 1000 gets 1000 downloads, each of a different name. snprintf returns the full
    // length even when it cuts the text, so the append relies on line being large enough; a line
    // here takes about 40 characters.
    int length = std::snprintf(line, sizeof line, "(D),USER %d,%s,1,F%07d.ZIP\r\n", i % 1000,
                               d.c_str(), i);
    log.append(line, static_cast<std::size_t>(length));
  }
  dir.write("log.txt", log);
  log = std::string();
  startedchild child = startchild(DLBOARD_BIN, {}, dir.root, nullptr, [] {
    // 200000 << 10 is 204,800,000 bytes. Soft and hard limit are set alike, so the program cannot
    // raise its own limit again without privilege.
    rlimit memory{200000ul << 10, 200000ul << 10};
    return setrlimit(RLIMIT_AS, &memory) == 0;
  });
  childresult run = waitchild(child, 300);
  EXPECT_EQ(run.status, 0);
  // Seven digits overrun the five-place counter, and the expected row then has no closing bracket.
  EXPECT_EQ(run.err, "Processing download.txt [1000001\nSorting users.\nWriting bulletin(s).\n");
  // Only two of the million names exist as files. The rest add no bytes but still count as
  // downloads, so USER 0 is listed with 1000 downloads and 0.00 %.
  EXPECT_EQ(dir.read("graph/dndat1"),
            "  1. USER 7              @POS:21@[      4000] @POS:32@[      1000] [80.00]@POS:60@" +
                blocks(16) + blocks(1) + "\r\n" +
                "  2. USER 8              @POS:21@[      1000] @POS:32@[      1000] [20.00]@POS:60@" +
                blocks(4) + blocks(1) + "\r\n" +
                "  3. USER 0              @POS:21@[         0] @POS:32@[      1000] [ 0.00]@POS:60@" +
                blocks(1) + "\r\n");
#endif
}

// The log date k days before today.
std::string daysago(int k) {
  // The subtraction is done on a day count, so it crosses months and years correctly: 6 days
  // before 3 March is 25 February in a common year.
  calendardate today = localtoday();
  std::chrono::year_month_day day{
      std::chrono::sys_days{std::chrono::year{today.year} / today.month / today.day} -
      std::chrono::days{k}};
  return logdate(static_cast<int>(day.year()), static_cast<int>(unsigned{day.month()}),
                 static_cast<int>(unsigned{day.day()}));
}

struct optionrun {
  std::vector<std::string> args;
  // The bulletin expected from the run; the upload test below compares it with updat1.
  std::string dndat1;
};

// 5,000,000,000 does not fit in 32 bits: it would wrap to 705,032,704 and rank below the
// 1,000,000,000 of the other user. SMALL comes first in the log, so the order of the lines cannot
// give the right ranking by chance.
TEST(tallyprograms, aFiveGigabyteMonthRanksAboveAOneGigabyteMonth) {
#ifdef _WIN32
  GTEST_SKIP() << "needs sparse files: a 5 GB file would take 5 GB of the disk";
#endif
  scratchdir dir;
  dir.mkdir("graph");
  dir.mkdir("files");
  dir.write("dlboard.cfg", "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n");
  dir.write("dlpath.txt", "files/\r\n");
  // resize_file only changes a file that exists, so both are created empty first.
  dir.write("files/FIVE.ISO", "");
  dir.write("files/ONE.ISO", "");
  std::filesystem::resize_file(dir.path("files/FIVE.ISO"), 5000000000u);  // sparse
  std::filesystem::resize_file(dir.path("files/ONE.ISO"), 1000000000u);
  dir.write("log.txt", "(D),SMALL," + todaylogdate() + ",1,ONE.ISO\r\n(D),BIG," + todaylogdate() +
                           ",1,FIVE.ISO\r\n");
  // The plain figure fills its ten places exactly. As sizes, 5,000,000,000 / 2^30 rounds to 4.7 GB
  // and 1,000,000,000 / 2^20 to 953.7 MB; ranks, shares and bars stay the same. Bars round to the
  // nearest block: 83.33 / 5 = 16.67 gives 17, and 16.67 / 5 = 3.33 gives 3.
  const optionrun runs[] = {
      {{},
       "R  1. NBIG                 @POS:21@F[B5000000000F] @POS:32@F[C         1F] F[P83.33F]"
       "@POS:60@G" + blocks(17) + "G\xDB\r\n"
       "R  2. NSMALL               @POS:21@F[B1000000000F] @POS:32@F[C         1F] F[P16.67F]"
       "@POS:60@G" + blocks(3) + "G\xDB\r\n"},
      {{"--sizes", "human"},
       "R  1. NBIG                 @POS:21@F[B    4.7 GBF] @POS:32@F[C         1F] F[P83.33F]"
       "@POS:60@G" + blocks(17) + "G\xDB\r\n"
       "R  2. NSMALL               @POS:21@F[B  953.7 MBF] @POS:32@F[C         1F] F[P16.67F]"
       "@POS:60@G" + blocks(3) + "G\xDB\r\n"},
  };
  for (const optionrun& r : runs) {
    childresult run = runchild(DLBOARD_BIN, r.args, dir.root);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Processing download.txt [3    ]\nSorting users.\nWriting bulletin(s).\n");
    EXPECT_EQ(dir.read("graph/dndat1"), r.dndat1);
  }
}

// A 2^62-byte sparse file downloaded four times sums to 2^64: the figure
// would wrap to 0 and its user rank last with status 0. The run stops
// instead, before a bulletin is touched. ext4 stops at 16 TiB; tmpfs makes
// a file of that length.
TEST(tallyprograms, aSumPastTheLargestFigureStopsTheRun) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a tmpfs, where a sparse file of 2^62 bytes can be made";
#else
  // The struct keyword is required, because the function statfs hides the type of the same name.
  struct statfs shm {};
  if (statfs("/dev/shm", &shm) != 0 || shm.f_type != TMPFS_MAGIC)
    GTEST_SKIP() << "needs /dev/shm on a tmpfs";
  scratchdir dir("/dev/shm");
  dir.mkdir("graph");
  dir.write("graph/dndat1", "the old bulletin\r\n");
  dir.write("dlboard.cfg", "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n");
  dir.write("dlpath.txt", "files/\r\n");
  dir.write("files/HUGE.IMG", "");
  dir.write("files/SMALL.ZIP", std::string(100, 's'));
  std::error_code error;
  // The error_code overload does not throw, so a file system that refuses this length leads to a
  // skip instead of a failure. The shift needs the 64-bit type, as an int has no bit 62.
  std::filesystem::resize_file(dir.path("files/HUGE.IMG"), std::uint64_t{1} << 62, error);
  if (error) GTEST_SKIP() << "this tmpfs makes no file of 2^62 bytes: " << error.message();
  std::string log = "(D),ANN," + todaylogdate() + ",1,SMALL.ZIP\r\n";
  // Four is the smallest count that overflows: 3 * 2^62 still fits in an unsigned 64-bit sum, 4 *
  // 2^62 = 2^64 does not.
  for (int i = 0; i < 4; ++i) log += "(D),BIG," + todaylogdate() + ",1,HUGE.IMG\r\n";
  dir.write("log.txt", log);
  childresult run = runchild(DLBOARD_BIN, {}, dir.root);
  EXPECT_EQ(run.status, 255);
  // The counter shows all five log lines were read, and no "Sorting users." row follows: the run
  // stops between the two phases.
  EXPECT_EQ(run.err, "Processing download.txt [6    ]\nFigures too large\n");
  EXPECT_EQ(dir.read("graph/dndat1"), "the old bulletin\r\n");
  // The old bulletin is the only entry, so no temporary file stays behind either.
  EXPECT_EQ(listing(dir.path("graph")), std::vector<std::string>{"dndat1"});
#endif
}

TEST(tallyprograms, theOptionsChooseTheWindowAndTheSizes) {
  // Uploads of today, six, seven and forty days ago, and of 1990.
  scratchdir dir;
  maketallybbs(dir, todaylogdate());
  dir.write("ulboard.cfg", "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n");
  // The dates lie on both sides of the windows tried: --days 7 counts today as the first day and
  // so reaches back six days, which takes BOB in and leaves CAL out; --days 8 takes CAL in.
  dir.write("log.txt", "(U),ANN," + todaylogdate() + ",1,GAME.ZIP\r\n"
                       "(U),BOB," + daysago(6) + ",1,GAME.ZIP\r\n"
                       "(U),CAL," + daysago(7) + ",1,GAME.ZIP\r\n"
                       "(U),DEE," + daysago(40) + ",1,GAME.ZIP\r\n"
                       "(U),EVE,07-04-1990,1,GAME.ZIP\r\n");
  // GAME.ZIP is 2000 bytes: "      2000", or "    2.0 KB" as a size.
  const std::string game = "      2000", size = "    2.0 KB";
  auto row = [](int rank, const char* name, const char* pct, int bar, const char* end,
                const std::string& figure) {
    // Pads the name to 19 places. The subtraction is unsigned, so a name longer than 19 characters
    // would wrap it to a huge count.
    std::string padded = std::string(name) + std::string(19 - std::string(name).size(), ' ');
    // The two spaces before the rank are fixed, so this builds rows for ranks 1 to 9 only.
    return "R  " + std::to_string(rank) + ". N" + padded + " @POS:21@F[B" + figure +
           "F] @POS:32@F[C         1F] F[P" + pct + "F]@POS:60@G" + blocks(bar) + "G" + end +
           "\r\n";
  };
  // Shares are taken over the users inside the window: 50 % for two, 33.33 % for three, 20 % for
  // five. All bars in a bulletin are equal here, and the end character then steps down row by row
  // from 0xDB through 0xB2 and 0xB1 to 0xB0, where it stays.
  const optionrun runs[] = {
      {{"--days", "7"}, row(1, "ANN", "50.00", 10, "\xDB", game) +
                            row(2, "BOB", "50.00", 10, "\xB2", game)},
      {{"--days", "8", "--sizes", "human"},
       row(1, "ANN", "33.33", 7, "\xDB", size) + row(2, "BOB", "33.33", 7, "\xB2", size) +
           row(3, "CAL", "33.33", 7, "\xB1", size)},
      {{"--all"}, row(1, "ANN", "20.00", 4, "\xDB", game) +
                      row(2, "BOB", "20.00", 4, "\xB2", game) +
                      row(3, "CAL", "20.00", 4, "\xB1", game) +
                      row(4, "DEE", "20.00", 4, "\xB0", game) +
                      row(5, "EVE", "20.00", 4, "\xB0", game)},
  };
  for (const optionrun& r : runs) {
    childresult run = runchild(ULBOARD_BIN, r.args, dir.root);
    EXPECT_EQ(run.status, 0) << run.err;
    // The counter is 6 in each run, whatever the window: lines outside it are read and counted
    // too, and only left out of the tally.
    EXPECT_EQ(run.err, "Processing download.txt [6    ]\nSorting users.\nWriting bulletin(s)\n");
    // front() needs at least one argument, so a case without options cannot be added to this table
    // as it stands.
    EXPECT_EQ(dir.read("graph/updat1"), r.dndat1) << r.args.front();
  }
}

}  // namespace
