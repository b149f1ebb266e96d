// The built programs on a small BBS: the bulletins they write, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/childrun.h"
#include "support/scratch.h"

namespace {

// Runs the built dlboard and ulboard on a small BBS in a scratch directory and compares bulletins,
// progress rows and the graph directory with exact expected bytes. The bbs constructor writes the
// files, the directory list and one log with both (D) and (U) lines, so both tests draw on the
// same data. The log's dates are worked out from today's date, because the programs count only a
// window around it. Each test has to write its program's configuration before it starts the
// program.
struct day {
  int year;
  int month;
  int day;
};

// The month before (year, month), as the reporting window counts.
day monthbefore(int year, int month, int d) {
  // January wraps to December of the year before: (2024, 1, 15) gives 15 December 2023. The day is
  // carried over unchanged, so 31 March gives 31 February; the log line then simply holds those
  // numbers.
  return month == 1 ? day{year - 1, 12, d} : day{year, month - 1, d};
}

std::string logged(const day& d) { return logdate(d.year, d.month, d.day); }

// A BBS whose log is dated around today: lines of this month and of the
// previous month from today's day on count, older ones do not.
struct bbs {
  scratchdir dir;
  std::size_t loglines = 0;

  bbs() {
    const calendardate now = localtoday();
    const day today{now.year, now.month, now.day};
    const day first{today.year, today.month, 1};
    const day late{today.year, today.month, 28};  // may lie after today: still counts
    const day previous = monthbefore(today.year, today.month, today.day);
    const day before = monthbefore(previous.year, previous.month, 15);
    // Same month and day, one year back: a comparison that ignored the year would count it.
    const day lastyear{today.year - 1, today.month, today.day};
    // The day before today's day in the previous month is outside; on the
    // first of a month take the month before that instead.
    const day justout =
        today.day > 1 ? monthbefore(today.year, today.month, today.day - 1) : before;

    dir.mkdir("graph");
    // The sizes are picked for round shares: 5000 for ANN, 2200 for BOB, 1000 + 800 for CAT and
    // 1000 for DAN make 10000, so ANN has 50.00 percent.
    dir.write("files/A.ZIP", std::string(5000, 'a'));
    dir.write("files/C.ZIP", std::string(1000, 'c'));
    dir.write("files/D.ZIP", std::string(800, 'd'));
    dir.write("more/B.ZIP", std::string(2200, 'b'));
    dir.write("more/C.ZIP", std::string(7777, 'C'));  // files/ comes first
    dir.write("dlpath.lst", "files\\\r\nmore\\\r\n");
    const std::string t = logged(today);
    const std::string lines[] = {
        "(D),ANN," + t + " 10:15,1,A.ZIP",
        "(D),BOB," + logged(previous) + ",1,B.ZIP",
        "(D),CAT," + logged(first) + ",1,C.ZIP",
        "(D),CAT," + logged(late) + ",1,D.ZIP",
        "(D),DAN," + t + ",1,C.ZIP",
        "(D),DAN," + t + ",1,GONE.ZIP",
        "(D),EVE," + t + ",1,GONE.ZIP",
        "(D),ANN," + logged(justout) + ",1,A.ZIP",
        "(D),ZED," + logged(before) + ",1,A.ZIP",
        "(D),ZED," + logged(lastyear) + ",1,A.ZIP",
        "(U),EVE," + t + ",1,A.ZIP",
        "(U),FAY," + logged(previous) + ",1,C.ZIP",
        "(U),GUS," + logged(lastyear) + ",1,A.ZIP",
        "a line of noise",
    };
    std::string log;
    for (const std::string& line : lines) log += line + "\r\n";
    // The noise line is counted although it ranks nobody. The line after the Ctrl-Z is appended
    // below and stays out of the count.
    loglines = std::size(lines);
    // Nothing after a Ctrl-Z is read.
    log += "\x1a(D),ZED," + t + ",1,A.ZIP\r\n";
    dir.write("logs/download.txt", log);
  }
};

TEST(bulletins, dlboardWritesItsStyledBulletinsByteForByte) {
  bbs b;
  // The fifth value asks for two bulletins, so the third style line is left over. The fields of a
  // style go, in order, to rank, name, bytes, file count, percentage, bar and brackets; the eighth
  // does not appear in the expected rows.
  b.dir.write("dlboard.cfg",
              "4\r\nlogs\\download.txt\r\ndlpath.lst\r\n0\r\n2\r\n"
              "@X0E @X0B @X0A @X0C @X0D @X09 @X07 -\r\n"
              "@X0F @X07 @X0F @X07 @X0F @X0C @X08 -\r\n"
              "never read\r\n");
  // Longer than the four rows that replace it, so any tail left from the old file would fail the
  // comparison.
  b.dir.write("graph/dndat1", "a longer bulletin of an earlier run\r\n" + std::string(900, 'x'));
  b.dir.write("graph/dndat3", "not written: only two bulletins\r\n");
  childresult run = runchild(DLBOARD_BIN, {}, b.dir.root);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  // The number shown is one more than the lines read, here 15 for 14; the Ctrl-Z is not the cause,
  // as faults_e2e_test.cc expects 3001 for 3000 plain lines. The three blanks fit a two-digit
  // number only, so they must change if the log grows to 99 lines or shrinks below 9.
  EXPECT_EQ(run.err, "Processing download.txt [" + std::to_string(b.loglines + 1) +
                         "   ]\nSorting users.\nWriting bulletin(s).\n");
  // 10000 bytes in all. EVE, fifth, is past toplimit 4.
  EXPECT_EQ(b.dir.read("graph/dndat1"),
            "@X0E  1. @X0BANN                 @POS:21@@X07[@X0A      5000@X07] @POS:32@"
            "@X07[@X0C         1@X07] @X07[@X0D50.00@X07]@POS:60@"
            "@X09\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB@X09\xDB\r\n"
            "@X0E  2. @X0BBOB                 @POS:21@@X07[@X0A      2200@X07] @POS:32@"
            "@X07[@X0C         1@X07] @X07[@X0D22.00@X07]@POS:60@"
            "@X09\xDB\xDB\xDB\xDB@X09\xDB\r\n"
            "@X0E  3. @X0BCAT                 @POS:21@@X07[@X0A      1800@X07] @POS:32@"
            "@X07[@X0C         2@X07] @X07[@X0D18.00@X07]@POS:60@"
            "@X09\xDB\xDB\xDB\xDB@X09\xB2\r\n"
            "@X0E  4. @X0BDAN                 @POS:21@@X07[@X0A      1000@X07] @POS:32@"
            "@X07[@X0C         2@X07] @X07[@X0D10.00@X07]@POS:60@"
            "@X09\xDB\xDB@X09\xDB\r\n");
  // The same ranking in the second style: only the colour codes differ. The bar has one block for
  // every five percent, rounded, and one more block after it: 22.00 / 5 = 4.4 gives 4, 18.00 / 5 =
  // 3.6 also gives 4. DAN's missing GONE.ZIP adds no bytes but still counts as a file, hence 2.
  EXPECT_EQ(b.dir.read("graph/dndat2"),
            "@X0F  1. @X07ANN                 @POS:21@@X08[@X0F      5000@X08] @POS:32@"
            "@X08[@X07         1@X08] @X08[@X0F50.00@X08]@POS:60@"
            "@X0C\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB@X0C\xDB\r\n"
            "@X0F  2. @X07BOB                 @POS:21@@X08[@X0F      2200@X08] @POS:32@"
            "@X08[@X07         1@X08] @X08[@X0F22.00@X08]@POS:60@"
            "@X0C\xDB\xDB\xDB\xDB@X0C\xDB\r\n"
            "@X0F  3. @X07CAT                 @POS:21@@X08[@X0F      1800@X08] @POS:32@"
            "@X08[@X07         2@X08] @X08[@X0F18.00@X08]@POS:60@"
            "@X0C\xDB\xDB\xDB\xDB@X0C\xB2\r\n"
            "@X0F  4. @X07DAN                 @POS:21@@X08[@X0F      1000@X08] @POS:32@"
            "@X08[@X07         2@X08] @X08[@X0F10.00@X08]@POS:60@"
            "@X0C\xDB\xDB@X0C\xDB\r\n");
  EXPECT_EQ(b.dir.read("graph/dndat3"), "not written: only two bulletins\r\n");
  // The exact list also shows that no temporary file stays behind.
  EXPECT_EQ(listing(b.dir.path("graph")), (std::vector<std::string>{"dndat1", "dndat2", "dndat3"}));
}

TEST(bulletins, ulboardRanksTheUploadsOfTheSameLog) {
  bbs b;
  // Plain letters as style fields make it visible in the expected rows where each one lands.
  b.dir.write("ulboard.cfg",
              "10\r\nlogs\\download.txt\r\ndlpath.lst\r\n0\r\n1\r\nR N B C P G F X\r\n");
  childresult run = runchild(ULBOARD_BIN, {}, b.dir.root);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  // Unlike dlboard's, ulboard's last row ends without a full stop.
  EXPECT_EQ(run.err, "Processing download.txt [" + std::to_string(b.loglines + 1) +
                         "   ]\nSorting users.\nWriting bulletin(s)\n");
  // 6000 bytes in all: 5000 and 1000 of them.
  EXPECT_EQ(b.dir.read("graph/updat1"),
            "R  1. NEVE                 @POS:21@F[B      5000F] @POS:32@F[C         1F] "
            "F[P83.33F]@POS:60@G" + std::string(17, '\xDB') + "G\xDB\r\n"
            "R  2. NFAY                 @POS:21@F[B      1000F] @POS:32@F[C         1F] "
            "F[P16.67F]@POS:60@G\xDB\xDB\xDBG\xDB\r\n");
  EXPECT_EQ(listing(b.dir.path("graph")), std::vector<std::string>{"updat1"});
}

}  // namespace
