#include "tally/scanlog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/fakefiles.h"
#include "support/scratch.h"
#include "support/tallies.h"

namespace {

void countone(void* context) { ++*static_cast<std::uint64_t*>(context); }

// One download directory holding GAME.ZIP (1000 bytes) and GAME.ZI (7
// bytes, what a name that lost its last character would find); today is
// 15 March 1994.
struct scan {
  scratchdir dir;
  fakefiles files;
  dirlist list;
  usertable table;
  std::uint64_t lines = 0;  // countline calls

  scan() {
    dir.write("files/GAME.ZIP", std::string(1000, 'g'));
    dir.write("files/GAME.ZI", std::string(7, 'g'));
    list.entries.push_back(makedirentry(files, dir.path("files/")));
  }
  bool run(const std::string& log, std::string_view tag = "(D)") {
    dir.write("log.txt", log);
    textfile file;
    if (!opentextfile(file, files, dir.path("log.txt"))) {
      ADD_FAILURE() << "cannot open the log";
      return false;
    }
    bool ok = scanlog(&file, makereportwindow({1994, 3, 15}), tag, list, files, table,
                      {countone, &lines});
    closetextfile(file);
    return ok;
  }
  std::vector<tally> users() const { return tallies(table); }
};

// A counted line for user padded with a sixth field of x to size characters.
std::string padded(std::string_view user, std::size_t size) {
  std::string line = "(D)," + std::string(user) + ",03-15-1994,1,GAME.ZIP,";
  line.resize(size, 'x');
  return line;
}

struct scancase {
  const char* what;
  std::string log;
  std::vector<tally> users;
  std::uint64_t lines;
  std::uint64_t names;  // distinct file names of counted lines: each is looked up once
};

TEST(scanlog, cutsFieldsAndCountsEveryLine) {
  const std::string cut = "(D),CUT,03-15-1994,1" + std::string(99 - 20 - 7, ',') + "GAME.ZI";
  const scancase cases[] = {
      {"the plain line", "(D),JOHN DOE,03-15-1994,1,GAME.ZIP\r\n", {{"JOHN DOE", 1, 1000}}, 1, 1},
      {"runs of commas act as one", ",,(D),,JOHN DOE,,03-15-1994,,1,,GAME.ZIP,,\r\n",
       {{"JOHN DOE", 1, 1000}}, 1, 1},
      {"the tag in lower case", "(d),JOHN DOE,03-15-1994,1,GAME.ZIP\r\n", {}, 1, 0},
      {"a blank after the tag", "(D) ,JOHN DOE,03-15-1994,1,GAME.ZIP\r\n", {}, 1, 0},
      {"a blank before the tag", " (D),JOHN DOE,03-15-1994,1,GAME.ZIP\r\n", {}, 1, 0},
      {"the other kind", "(U),JOHN DOE,03-15-1994,1,GAME.ZIP\r\n", {}, 1, 0},
      {"the tag alone", "(D)\r\n", {}, 1, 0},
      {"fewer than three fields", "(D),JOHN DOE\r\n(D),,JOHN DOE,,\r\n", {}, 2, 0},
      {"three fields: counted, no length", "(D),JOHN DOE,03-15-1994\r\n",
       {{"JOHN DOE", 1, 0}}, 1, 1},
      {"four fields: counted, no length", "(D),JOHN DOE,03-15-1994,1,,\r\n",
       {{"JOHN DOE", 1, 0}}, 1, 1},
      {"more than five fields", "(D),JOHN DOE,03-15-1994,1,GAME.ZIP,x,y\r\n",
       {{"JOHN DOE", 1, 1000}}, 1, 1},
      {"a file no directory holds", "(D),JOHN DOE,03-15-1994,1,NOSUCH.ZIP\r\n",
       {{"JOHN DOE", 1, 0}}, 1, 1},
      {"blanks belong to the fields", "(D), JOHN DOE ,03-15-1994,1,GAME.ZIP \r\n",
       {{" JOHN DOE ", 1, 0}}, 1, 1},
      {"a date outside the window", "(D),JOHN DOE,02-14-1994,1,GAME.ZIP\r\n", {}, 1, 0},
      {"a date later this month", "(D),JOHN DOE,03-31-1994 23:59,1,GAME.ZIP\r\n",
       {{"JOHN DOE", 1, 1000}}, 1, 1},
      {"a two-digit year", "(D),JOHN DOE,03-15-94,1,GAME.ZIP\r\n", {}, 1, 0},
      {"a last line without a line end",
       "(D),ANN,03-15-1994,1,GAME.ZI\r\n(D),JOHN DOE,03-15-1994,1,GAME.ZIP",
       {{"ANN", 1, 7}, {"JOHN DOE", 1, 1000}}, 2, 2},
      {"empty, commas only and other lines", "\r\n,,,\r\nnoise\r\n\n", {}, 4, 0},
      {"users in first-seen order, entries summed",
       "(D),BOB,03-15-1994,1,GAME.ZIP\r\n(D),ANN,02-15-1994,1,GAME.ZI\r\n"
       "(D),BOB,03-01-1994,1,GAME.ZI\r\n(D),bob,03-01-1994,1,GAME.ZI\r\n"
       "(D),BOB ,03-01-1994,1,GAME.ZI\r\n",
       {{"BOB", 2, 1007}, {"ANN", 1, 7}, {"bob", 1, 7}, {"BOB ", 1, 7}}, 5, 2},
      {"98 characters are one line", padded("P", 98) + "\r\n", {{"P", 1, 1000}}, 1, 1},
      {"99 characters: then an empty line", padded("P", 99) + "\r\n", {{"P", 1, 1000}}, 2, 1},
      {"a name cut by the 99-character piece", cut + "P\r\n", {{"CUT", 1, 7}}, 2, 1},
      {"200 characters: three pieces, each a line",
       padded("P1", 99) + padded("P2", 99) + "ab\r\n(D),Q,03-15-1994,1,GAME.ZIP\r\n",
       {{"P1", 1, 1000}, {"P2", 1, 1000}, {"Q", 1, 1000}}, 4, 1},
  };
  for (const scancase& c : cases) {
    scan s;
    EXPECT_TRUE(s.run(c.log)) << c.what;
    EXPECT_EQ(s.users(), c.users) << c.what;
    EXPECT_EQ(s.lines, c.lines) << c.what;
    std::uint32_t total = 0;
    for (const tally& t : c.users) total += t.bytes;
    EXPECT_EQ(s.table.grandtotal, total) << c.what;
    // Only counted lines look a file up, and each name only once.
    EXPECT_EQ(s.files.lookups, c.names) << c.what;
  }
}

TEST(scanlog, theTagIsTheVariants) {
  const std::string log =
      "(D),JOHN DOE,03-15-1994,1,GAME.ZIP\r\n(U),JANE,03-15-1994,1,GAME.ZI\r\n";
  scan down;
  EXPECT_TRUE(down.run(log, "(D)"));
  EXPECT_EQ(down.users(), (std::vector<tally>{{"JOHN DOE", 1, 1000}}));
  scan up;
  EXPECT_TRUE(up.run(log, "(U)"));
  EXPECT_EQ(up.users(), (std::vector<tally>{{"JANE", 1, 7}}));
  EXPECT_EQ(up.lines, 2u);
}

TEST(scanlog, noLogReadsNothing) {
  scan s;
  EXPECT_TRUE(scanlog(nullptr, makereportwindow({1994, 3, 15}), "(D)", s.list, s.files, s.table,
                      {countone, &s.lines}));
  EXPECT_EQ(s.lines, 0u);
  EXPECT_TRUE(s.table.entries.empty());
  EXPECT_EQ(s.table.grandtotal, 0u);
}

TEST(scanlog, aReadFailingPartWayStopsAndKeepsWhatWasCredited) {
  const std::string first = "(D),ANN,03-15-1994,1,GAME.ZIP\r\n";
  const std::string second = "(D),BOB,03-15-1994,1,GAME.ZI\r\n";
  const std::string third = "(D),ANN,03-15-1994,1,GAME.ZIP\r\n";
  scan s;
  s.files.failreadsuffix = "log.txt";
  s.files.failreadafter = first.size() + second.size() + 5;
  EXPECT_FALSE(s.run(first + second + third));
  EXPECT_EQ(s.users(), (std::vector<tally>{{"ANN", 1, 1000}, {"BOB", 1, 7}}));
  EXPECT_EQ(s.table.grandtotal, 1007u);
  EXPECT_EQ(s.lines, 2u);

  // A log that fails on the first read credits nothing.
  scan early;
  early.files.failreadsuffix = "log.txt";
  early.files.failreadafter = 0;
  EXPECT_FALSE(early.run(first));
  EXPECT_TRUE(early.table.entries.empty());
  EXPECT_EQ(early.lines, 0u);
}

}  // namespace
