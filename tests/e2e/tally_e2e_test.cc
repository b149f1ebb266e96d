// The tally end to end: the built programs on a scratch BBS.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headlessconsole.h"
#include "run/driver.h"
#include "support/childrun.h"
#include "support/expectedrow.h"
#include "support/fakeconsole.h"
#include "support/fakefiles.h"
#include "support/scratch.h"
#include "support/tallybbs.h"
#include "support/tallies.h"

namespace {

TEST(tallyprograms, eachProgramCountsItsOwnKind) {
  scratchdir dir;
  maketallybbs(dir, todaylogdate());
  childresult down = runchild(DLBOARD_BIN, {}, dir.root);
  EXPECT_EQ(down.status, 0);
  EXPECT_EQ(down.out, "");
  EXPECT_EQ(down.err, "Processing download.txt [11   ]\nSorting users.\nWriting bulletin(s).\n");
  EXPECT_EQ(dir.read("graph/dndat1"), tallydndat);

  childresult up = runchild(ULBOARD_BIN, {}, dir.root, "dumb");
  EXPECT_EQ(up.status, 0);
  EXPECT_EQ(up.out, "");
  EXPECT_EQ(up.err, "Processing download.txt [11   ]\nSorting users.\nWriting bulletin(s)\n");
  EXPECT_EQ(dir.read("graph/updat1"), tallyupdat);
  EXPECT_EQ(dir.read("graph/dndat1"), tallydndat);
}

TEST(tallyprograms, aLogThatCannotBeOpenedListsNoUsers) {
  scratchdir dir;
  maketallybbs(dir, todaylogdate());
  std::remove(dir.path("log.txt").c_str());
  childresult run = runchild(DLBOARD_BIN, {}, dir.root);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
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
  for (int i = 0; i < 1100; ++i) {
    std::string name = "dir" + std::to_string(i);
    dir.mkdir(name);
    dlpath += name + "\\\r\n";
  }
  dir.write("dir1099/ONLY.ZIP", std::string(4000, 'o'));
  dir.write("dir3/EARLY.ZIP", std::string(1000, 'e'));
  dir.write("dlpath.txt", dlpath);
  dir.write("log.txt", "(D),ANN," + todaylogdate() + ",1,ONLY.ZIP\r\n(D),BOB," + todaylogdate() +
                           ",1,EARLY.ZIP\r\n");
  for (const char* limit : {"1024", "64"}) {
    childresult run = runchild(
        "/bin/sh", {"-c", std::string("ulimit -n ") + limit + " && exec \"$0\"", DLBOARD_BIN},
        dir.root);
    EXPECT_EQ(run.status, 0) << limit;
    EXPECT_EQ(run.err, "Processing download.txt [3    ]\nSorting users.\nWriting bulletin(s).\n")
        << limit;
    EXPECT_EQ(dir.read("graph/dndat1"),
              "  1. ANN                 @POS:21@[      4000] @POS:32@[         1] [80.00]@POS:60@" +
                  blocks(16) + blocks(1) + "\r\n" +
                  "  2. BOB                 @POS:21@[      1000] @POS:32@[         1] [20.00]@POS:60@" +
                  blocks(4) + blocks(1) + "\r\n")
        << limit;
  }
}

// The log date k days before today.
std::string daysago(int k) {
  calendardate today = localtoday();
  std::chrono::year_month_day day{
      std::chrono::sys_days{std::chrono::year{today.year} / today.month / today.day} -
      std::chrono::days{k}};
  return logdate(static_cast<int>(day.year()), static_cast<int>(unsigned{day.month()}),
                 static_cast<int>(unsigned{day.day()}));
}

struct optionrun {
  std::vector<std::string> args;
  std::string dndat1;
};

TEST(tallyprograms, aFiveGigabyteMonthRanksAboveAOneGigabyteMonth) {
#ifdef _WIN32
  GTEST_SKIP() << "needs sparse files: a 5 GB file would take 5 GB of the disk";
#endif
  scratchdir dir;
  dir.mkdir("graph");
  dir.mkdir("files");
  dir.write("dlboard.cfg", "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n");
  dir.write("dlpath.txt", "files/\r\n");
  dir.write("files/FIVE.ISO", "");
  dir.write("files/ONE.ISO", "");
  std::filesystem::resize_file(dir.path("files/FIVE.ISO"), 5000000000u);  // sparse
  std::filesystem::resize_file(dir.path("files/ONE.ISO"), 1000000000u);
  dir.write("log.txt", "(D),SMALL," + todaylogdate() + ",1,ONE.ISO\r\n(D),BIG," + todaylogdate() +
                           ",1,FIVE.ISO\r\n");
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

TEST(tallyprograms, theOptionsChooseTheWindowAndTheSizes) {
  // Uploads of today, six, seven and forty days ago, and of 1990.
  scratchdir dir;
  maketallybbs(dir, todaylogdate());
  dir.write("ulboard.cfg", "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n");
  dir.write("log.txt", "(U),ANN," + todaylogdate() + ",1,GAME.ZIP\r\n"
                       "(U),BOB," + daysago(6) + ",1,GAME.ZIP\r\n"
                       "(U),CAL," + daysago(7) + ",1,GAME.ZIP\r\n"
                       "(U),DEE," + daysago(40) + ",1,GAME.ZIP\r\n"
                       "(U),EVE,07-04-1990,1,GAME.ZIP\r\n");
  // GAME.ZIP is 2000 bytes: "      2000", or "    2.0 KB" as a size.
  const std::string game = "      2000", size = "    2.0 KB";
  auto row = [](int rank, const char* name, const char* pct, int bar, const char* end,
                const std::string& figure) {
    std::string padded = std::string(name) + std::string(19 - std::string(name).size(), ' ');
    return "R  " + std::to_string(rank) + ". N" + padded + " @POS:21@F[B" + figure +
           "F] @POS:32@F[C         1F] F[P" + pct + "F]@POS:60@G" + blocks(bar) + "G" + end +
           "\r\n";
  };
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
    EXPECT_EQ(run.err, "Processing download.txt [6    ]\nSorting users.\nWriting bulletin(s)\n");
    EXPECT_EQ(dir.read("graph/updat1"), r.dndat1) << r.args.front();
  }
}

}  // namespace
