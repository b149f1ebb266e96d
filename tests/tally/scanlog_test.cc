/*
 * Checks scanlog by giving it logs held in memory and comparing per-user tallies, grand total,
 * reported lines and file look-ups with expected figures. Each fixture owns the files, directory
 * list, usage table and line counter; its run() stores the log, opens it, scans it and closes it,
 * and the test then reads the results from the fixture. The first tests cover the cutting of lines
 * and fields, the tag, and read errors. The later ones put a randomly delayed file system in
 * between and vary the look-up settings, so that figures depending on the order in which look-ups
 * finish would differ.
 */
#include "tally/scanlog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/memfiles.h"
#include "support/slowfiles.h"
#include "support/tallies.h"

namespace {

// Counts the lines the scan reports.
struct linecount : scanprogress {
  // Runs once per piece of the log that the scan takes as a line, so empty lines, lines with
  // another tag and the pieces of an overlong line are expected to add one each.
  void linescanned() override { ++lines; }
  std::uint64_t lines = 0;
};

// One download directory holding GAME.ZIP (1000 bytes) and GAME.ZI (7
// bytes, what a name that lost its last character would find); today is
// 15 March 1994.
struct scan {
  memfiles files;
  dirlist list;
  exclusions excluded;
  usertable table;
  linecount progress;

  scan() {
    // The two lengths differ so that a user's bytes tell which file was found: 1000 for the whole
    // name, 7 for the shortened one.
    files.addfile("files/GAME.ZIP", std::string(1000, 'g'));
    files.addfile("files/GAME.ZI", std::string(7, 'g'));
    adddirentry(list, files, "files/");
  }
  // True means the scan reached the end of the log, false that it stopped early. A log that cannot
  // be opened also gives false but records a failure itself, so a test that expects false cannot
  // pass because of it. Read failures have to be set on files before the call, since the log is
  // opened, read and closed inside.
  bool run(const std::string& log, std::string_view tag = "(D)") {
    files.addfile("log.txt", log);
    textfile file;
    if (!opentextfile(file, files, "log.txt")) {
      ADD_FAILURE() << "cannot open the log";
      return false;
    }
    lookupfailure failure;
    bool ok = scanlog(&file, {makereportwindow({1994, 3, 15}), tag, excluded}, {list, files},
                      table, progress, failure) == scanstatus::complete;
    closetextfile(file);
    return ok;
  }
  std::vector<tally> users() const { return tallies(table); }
};

// A counted line for user padded with a sixth field of x to size characters.
std::string padded(std::string_view user, std::size_t size) {
  std::string line = "(D)," + std::string(user) + ",03-15-1994,1,GAME.ZIP,";
  // resize also shortens, so size must exceed the five leading fields, which take 28 characters
  // for the user "P". The size leaves out the line end, which the caller adds.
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
  // The text before the commas is 20 characters and "GAME.ZI" is 7, so 72 commas bring the line to
  // exactly 99. The run of commas acts as one separator, which leaves GAME.ZI as the fifth field.
  // The "P" that follows in the log falls into the next piece, so the 7-byte file is credited and
  // two lines are reported.
  const std::string cut = "(D),CUT,03-15-1994,1" + std::string(99 - 20 - 7, ',') + "GAME.ZI";
  // Each row gives the log, the expected tallies in order, the lines reported and the names looked
  // up. With today at 15 March 1994 the rows expect 02-14 to be outside the window, 02-15 inside,
  // and 03-31 inside although it is still to come. A row with no users expects 0 look-ups, so
  // opening the log and adding the directory must not count as look-ups either.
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
    // A new fixture for each case keeps the line counter, the table and the look-up count from
    // carrying over.
    scan s;
    EXPECT_TRUE(s.run(c.log)) << c.what;
    EXPECT_EQ(s.users(), c.users) << c.what;
    EXPECT_EQ(s.progress.lines, c.lines) << c.what;
    // The grand total has to equal the sum over the users. In the first-seen-order case that is
    // 1007 + 7 + 7 + 7 = 1028.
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
  // Both fixtures scan the same text and differ just in the tag, so each must credit the user that
  // the other leaves out.
  scan down;
  EXPECT_TRUE(down.run(log, "(D)"));
  EXPECT_EQ(down.users(), (std::vector<tally>{{"JOHN DOE", 1, 1000}}));
  scan up;
  EXPECT_TRUE(up.run(log, "(U)"));
  EXPECT_EQ(up.users(), (std::vector<tally>{{"JANE", 1, 7}}));
  // The line with the other tag is still reported, hence 2 lines for one credited user.
  EXPECT_EQ(up.progress.lines, 2u);
}

TEST(scanlog, noLogReadsNothing) {
  scan s;
  lookupfailure failure;
  // A null file stands for a log that is absent: the scan counts as complete, not failed, and
  // leaves the table and the counter as they were.
  EXPECT_EQ(scanlog(nullptr, {makereportwindow({1994, 3, 15}), "(D)", s.excluded},
                    {s.list, s.files}, s.table, s.progress, failure),
            scanstatus::complete);
  EXPECT_EQ(s.progress.lines, 0u);
  EXPECT_TRUE(s.table.entries.empty());
  EXPECT_EQ(s.table.grandtotal, 0u);
}

TEST(scanlog, aReadFailingPartWayStopsAndKeepsWhatWasCredited) {
  const std::string first = "(D),ANN,03-15-1994,1,GAME.ZIP\r\n";
  const std::string second = "(D),BOB,03-15-1994,1,GAME.ZI\r\n";
  const std::string third = "(D),ANN,03-15-1994,1,GAME.ZIP\r\n";
  scan s;
  s.files.failreadpath = s.files.absolute("log.txt");
  // The read fails five bytes into the third line. That line names ANN again, so crediting it
  // would raise her count to 2, and reporting it would raise the line count to 3.
  s.files.failreadat = first.size() + second.size() + 5;
  EXPECT_FALSE(s.run(first + second + third));
  EXPECT_EQ(s.users(), (std::vector<tally>{{"ANN", 1, 1000}, {"BOB", 1, 7}}));
  EXPECT_EQ(s.table.grandtotal, 1007u);
  EXPECT_EQ(s.progress.lines, 2u);

  // A log that fails on the first read credits nothing.
  scan early;
  early.files.failreadpath = early.files.absolute("log.txt");
  // Offset 0 makes the very first read fail, so the scan must report the error rather than treat
  // the log as empty.
  early.files.failreadat = 0;
  EXPECT_FALSE(early.run(first));
  EXPECT_TRUE(early.table.entries.empty());
  EXPECT_EQ(early.progress.lines, 0u);
}

}  // namespace

namespace {

// Two download directories in memory, looked up through a file system that
// answers after a random delay:
//   a/GAME.ZIP 1000 bytes   a/game.zip 5   a/"GAME.ZIP " 11
//   b/GAME.ZIP 9999 (never reached)        b/TOOL.ZIP 300
struct sharedscan {
  memfiles files;
  // slow is built from files, so files has to be declared before it; members are initialised in
  // the order of their declaration.
  slowfiles slow{files, 200, 1};
  dirlist list;
  exclusions excluded;
  usertable table;
  linecount progress;

  sharedscan() {
    // No two files share a length, so a sum shows which ones were measured: GAME.ZIP, game.zip and
    // "GAME.ZIP " together give 1000 + 5 + 11 = 1016.
    files.addfile("/bbs/a/GAME.ZIP", std::string(1000, 'a'));
    files.addfile("/bbs/a/game.zip", std::string(5, 'a'));
    files.addfile("/bbs/a/GAME.ZIP ", std::string(11, 'a'));
    files.addfile("/bbs/b/GAME.ZIP", std::string(9999, 'b'));
    files.addfile("/bbs/b/TOOL.ZIP", std::string(300, 'b'));
    // The order of these two calls matters: a/ is tried first, so its GAME.ZIP hides the one in
    // b/, and a name found just in b/ costs two asks.
    adddirentry(list, slow, "/bbs/a/");
    adddirentry(list, slow, "/bbs/b/");
  }
  // Works like scan::run, but takes the look-up settings and goes through slow for the log as well
  // as for the lengths. Failures are still set on files, which lies beneath slow.
  bool run(const std::string& log, const lookupsettings& lookups) {
    files.addfile("/bbs/log.txt", log);
    textfile file;
    if (!opentextfile(file, slow, "/bbs/log.txt")) {
      ADD_FAILURE() << "cannot open the log";
      return false;
    }
    lookupfailure failure;
    bool ok = scanlog(&file, {makereportwindow({1994, 3, 15}), "(D)", excluded},
                      {list, slow, lookups}, table, progress, failure) == scanstatus::complete;
    closetextfile(file);
    return ok;
  }
};

// Counted lines, one per user and file name.
std::string downloads(const std::vector<std::pair<std::string, std::string>>& lines) {
  std::string log;
  // An empty file name gives a line ending in a comma, which the scan sees as having four fields
  // and so no name.
  for (const auto& [user, file] : lines) log += "(D)," + user + ",03-15-1994,1," + file + "\r\n";
  return log;
}

struct sharedcase {
  const char* what;
  std::string log;
  std::vector<tally> users;
  // In the last case MISSING.ZIP and TOOL.ZIP take 2 asks each, GAME.ZIP and game.zip 1 each, 6 in
  // all.
  std::uint64_t asks;  // measureat calls: once per directory tried, per distinct name
};

// Ways to run the look-ups that must all give the same figures: one
// worker, several, and several with every line made to wait for its
// length.
struct settingscase {
  const char* what;
  lookupsettings lookups;
};
const settingscase settingscases[] = {
    {"one worker", {1}},
    {"eight workers", {8}},
    {"eight workers, each line waiting for its length", {8, 1}},
};

TEST(scanlog, eachDistinctNameIsMeasuredOnceAndEveryLineGetsItsLength) {
  const sharedcase cases[] = {
      {"one name, many lines and users",
       downloads({{"ANN", "GAME.ZIP"}, {"BOB", "GAME.ZIP"}, {"ANN", "GAME.ZIP"}, {"CAL", "GAME.ZIP"}}),
       {{"ANN", 2, 2000}, {"BOB", 1, 1000}, {"CAL", 1, 1000}}, 1},
      {"a name found only in a later directory",
       downloads({{"ANN", "TOOL.ZIP"}, {"BOB", "TOOL.ZIP"}, {"ANN", "TOOL.ZIP"}}),
       {{"ANN", 2, 600}, {"BOB", 1, 300}}, 2},
      {"a name found nowhere", downloads({{"ANN", "MISSING.ZIP"}, {"BOB", "MISSING.ZIP"}}),
       {{"ANN", 1, 0}, {"BOB", 1, 0}}, 2},
      {"names differing only in case or a trailing blank are different names",
       downloads({{"ANN", "GAME.ZIP"}, {"ANN", "game.zip"}, {"ANN", "GAME.ZIP "},
                  {"BOB", "game.zip"}, {"BOB", "GAME.ZIP"}}),
       {{"ANN", 3, 1016}, {"BOB", 2, 1005}}, 3},
      {"an empty name is a name like any other",
       downloads({{"ANN", ""}, {"BOB", ""}}) + "(D),CAL,03-15-1994\r\n",
       {{"ANN", 1, 0}, {"BOB", 1, 0}, {"CAL", 1, 0}}, 2},
      {"a name that could climb out is never asked",
       downloads({{"ANN", "..\\GAME.ZIP"}, {"BOB", "..\\GAME.ZIP"}}),
       {{"ANN", 1, 0}, {"BOB", 1, 0}}, 0},
      {"users in the order the log first names them",
       downloads({{"DEE", "MISSING.ZIP"}, {"ANN", "TOOL.ZIP"}, {"DEE", "GAME.ZIP"},
                  {"BOB", "game.zip"}, {"ANN", "TOOL.ZIP"}, {"EVE", "GAME.ZIP"}}),
       {{"DEE", 2, 1000}, {"ANN", 2, 600}, {"BOB", 1, 5}, {"EVE", 1, 1000}}, 6},
  };
  // Every case runs under every setting with the same expected figures, the number of asks
  // included, so extra workers must not measure a name twice.
  for (const settingscase& how : settingscases) {
    for (const sharedcase& c : cases) {
      sharedscan s;
      EXPECT_TRUE(s.run(c.log, how.lookups)) << c.what << ", " << how.what;
      EXPECT_EQ(tallies(s.table), c.users) << c.what << ", " << how.what;
      std::uint32_t total = 0;
      for (const tally& t : c.users) total += t.bytes;
      EXPECT_EQ(s.table.grandtotal, total) << c.what << ", " << how.what;
      EXPECT_EQ(s.slow.asked.load(), c.asks) << c.what << ", " << how.what;
    }
  }
}

TEST(scanlog, aReadErrorStillCreditsTheLengthsOfTheLinesBeforeIt) {
  const std::string firsttwo = downloads({{"ANN", "GAME.ZIP"}, {"BOB", "TOOL.ZIP"}});
  for (const settingscase& how : settingscases) {
    sharedscan s;
    s.slow.mostdelay = 5000;  // the look-ups are still under way at the error
    s.files.failreadpath = "/bbs/log.txt";
    // The failure comes three bytes into CAL's line, after both earlier lines have been read
    // whole. Their lengths may still be outstanding, and the scan has to wait for them before it
    // returns, or the 1300 bytes would be incomplete.
    s.files.failreadat = firsttwo.size() + 3;
    EXPECT_FALSE(s.run(firsttwo + downloads({{"CAL", "GAME.ZIP"}}), how.lookups)) << how.what;
    EXPECT_EQ(tallies(s.table), (std::vector<tally>{{"ANN", 1, 1000}, {"BOB", 1, 300}}))
        << how.what;
    EXPECT_EQ(s.table.grandtotal, 1300u) << how.what;
    EXPECT_EQ(s.progress.lines, 2u) << how.what;
  }
}

// prefix, the number, suffix.
std::string numbered(const char* prefix, std::uint32_t number, const char* suffix) {
  std::string text = prefix;
  text += std::to_string(number);
  text += suffix;
  return text;
}

// A log of many users and names, from a fixed generator: names in a/, in
// b/ only, in both, or nowhere, drawn unevenly as a real log has them.
std::string mixedlog(sharedscan& s, int lines) {
  // Adds the files to s and returns the log. The generator restarts from the same state on each
  // call, so the files and the text depend on nothing but lines; with lines at 0 just the files
  // are added.
  std::uint32_t state = 12345;
  auto next = [&state] {
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The low bits of such a
    // generator repeat after short periods, so the shift drops them before the remainders are
    // taken.
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (int i = 0; i < 300; ++i) {
    std::string name = numbered("N", static_cast<std::uint32_t>(i), ".ZIP");
    // N1 lands in both directories, with 1 byte in a/ and 5001 in b/; N5 is in b/ alone with 5005;
    // N2 is in neither. The 5000 added for b/ makes a length taken from the wrong directory stand
    // out.
    if (i % 3 != 2) s.files.addfile("/bbs/a/" + name, std::string(i, 'a'));
    if (i % 4 == 1) s.files.addfile("/bbs/b/" + name, std::string(5000 + i, 'b'));
  }
  std::string log;
  for (int i = 0; i < lines; ++i) {
    std::uint32_t user = next() % 150, file = next() % 300;
    // Draws 0 to 17 all become 0, while the highest, 299, becomes 298, so the result stays within
    // the names added above.
    file = file * file / 300;  // the low numbers more often
    log += numbered("(D),USER", user, ",03-15-1994,1,");
    log += numbered("N", file, ".ZIP\r\n");
    // About one line in ten is followed by one with the other tag. The user numbers from 1000 up
    // would show as strangers in the tally if such a line were credited.
    if (next() % 10 == 0) log += numbered("(U),USER", user + 1000, ",03-15-1994,1,X\r\n");
  }
  return log;
}

TEST(scanlog, lookupsFinishingInAnyOrderGiveTheOneWorkerTally) {
  sharedscan reference;
  // More lines than one batch handed from the scan to the tally.
  const std::string log = mixedlog(reference, 10000);
  ASSERT_TRUE(reference.run(log, {1}));
  const std::vector<tally> expected = tallies(reference.table);
  // Guards against a log that credits hardly anyone, for which equal tallies would prove little.
  ASSERT_GT(expected.size(), 100u);
  int differing = 0;
  for (std::uint32_t round = 0; round < 30; ++round) {
    sharedscan s;
    // Called for the files alone; the log text comes from the reference, so all rounds scan the
    // same lines.
    mixedlog(s, 0);
    // Each round has its own seed, so the delays, and with them the order in which look-ups
    // finish, vary from round to round.
    s.slow.random.seed(round);
    s.slow.mostdelay = 100;
    lookupsettings lookups{8};
    if (round % 3 == 1) lookups = {8, 1};   // each line waits for its length
    if (round % 3 == 2) lookups = {32, 5};
    EXPECT_TRUE(s.run(log, lookups)) << round;
    if (tallies(s.table) != expected || s.table.grandtotal != reference.table.grandtotal ||
        s.progress.lines != reference.progress.lines) {
      ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

// Each line's user is found a few lines before it is credited; whatever the
// number of lines in a batch and around its ends, every line credits its
// own user with its own file. Line i: user i * 7 % 53, file i % 11, the
// file F<k>.ZIP being k + 1 bytes long.
TEST(scanlog, everyLineCreditsItsOwnUserWhateverTheBatchesLength) {
  // The counts sit on and beside 16, 32 and 4096, where a line could be lost or credited to its
  // neighbour; the last, 8232, goes past two times 4096 by 40 lines.
  for (int lines : {1, 15, 16, 17, 31, 32, 33, 48, 4095, 4096, 4097, 4096 * 2 + 40}) {
    sharedscan s;
    for (std::uint32_t k = 0; k < 11; ++k) {
      s.files.addfile(numbered("/bbs/a/F", k, ".ZIP"), std::string(k + 1, 'f'));
    }
    std::string log;
    std::vector<tally> expected;
    // Index of each user in expected, or -1 while unseen, so that expected grows in the order in
    // which the log first names the users.
    std::vector<int> placeof(53, -1);
    std::uint32_t total = 0;
    for (int i = 0; i < lines; ++i) {
      std::uint32_t user = static_cast<std::uint32_t>(i) * 7 % 53;
      std::uint32_t file = static_cast<std::uint32_t>(i) % 11;
      log += numbered("(D),USER", user, ",03-15-1994,1,");
      log += numbered("F", file, ".ZIP\r\n");
      if (placeof[user] < 0) {
        placeof[user] = static_cast<int>(expected.size());
        expected.push_back({numbered("USER", user, ""), 0, 0});
      }
      // Taken after the push_back above, which may move the elements and would leave an earlier
      // reference dangling.
      tally& t = expected[static_cast<std::size_t>(placeof[user])];
      t.count += 1;
      t.bytes += file + 1;
      total += file + 1;
    }
    ASSERT_TRUE(s.run(log, {2})) << lines;
    EXPECT_EQ(tallies(s.table), expected) << lines;
    EXPECT_EQ(s.table.grandtotal, total) << lines;
  }
}

}  // namespace
