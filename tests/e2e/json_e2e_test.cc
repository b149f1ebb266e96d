// The built programs with --json on a small BBS: the ranking as JSON byte
// for byte beside the bulletins, under each window, and the run when the
// JSON cannot be written.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/childrun.h"
#include "support/scratch.h"

namespace {

using namespace std::chrono;

const std::string dlboard = DLBOARD_BIN;
const std::string ulboard = ULBOARD_BIN;

// The quotation marks are part of the result, so the caller can splice it into the expected JSON
// where a bare null may stand instead: 6 January 2025 gives "2025-01-06", quotes included.
std::string isodate(const year_month_day& date) {
  char text[64];
  std::snprintf(text, sizeof text, "\"%04d-%02u-%02u\"", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

year_month_day today() {
  calendardate now = localtoday();
  return year_month_day{year{now.year}, month{static_cast<unsigned>(now.month)},
                        day{static_cast<unsigned>(now.day)}};
}

// A BBS with one download and one upload bulletin; every line is dated
// today. The downloaders' names hold what JSON must escape and code page
// 437 letters; SYSOP is left out by dlboard.exc.
struct jsonbbs {
  // Each jsonbbs has its own directory, so a test starts with no top.json. That matters because a
  // ranking left by an earlier run adds a "previous" member to every user.
  scratchdir dir;
  jsonbbs() {
    dir.mkdir("graph");
    dir.mkdir("web");
    // The log lines carry no sizes; the bytes expected below come from these two files. A.ZIP and
    // B.ZIP give the first user 3000 + 1000 = 4000, B.ZIP alone gives the second 1000, and the
    // total is 5000. SYSOP's 3000 must not show even in that total.
    dir.write("files/A.ZIP", std::string(3000, 'a'));
    dir.write("files/B.ZIP", std::string(1000, 'b'));
    dir.write("dlpath.lst", "files\\\r\n");
    const std::string t = todaylogdate();
    // In code page 437 \x89 is ë and \x81 is ü. The one (U) line is what ulboard ranks; dlboard
    // has to pass over it, as ulboard does over the (D) lines.
    const std::string log =
        "(D),Zo\x89 \"Z\" \\Q," + t + ",1,A.ZIP\r\n"
        "(D),tab\there\x01," + t + ",1,B.ZIP\r\n"
        "(D),SYSOP," + t + ",1,A.ZIP\r\n"
        "(D),Zo\x89 \"Z\" \\Q," + t + ",1,B.ZIP\r\n"
        "(U),J\x81rgen," + t + ",1,B.ZIP\r\n";
    dir.write("download.txt", log);
    const std::string config = "10\r\ndownload.txt\r\ndlpath.lst\r\n0\r\n1\r\nR N B C P G F S\r\n";
    dir.write("dlboard.cfg", config);
    dir.write("ulboard.cfg", config);
    dir.write("dlboard.exc", "SYSOP\r\n");
  }
  // The run starts in the BBS's own directory, so the configuration and relative paths such as
  // web/top.json are found there.
  childresult run(const std::string& program, const std::vector<std::string>& args) {
    return runchild(program, args, dir.root, nullptr, 120);
  }
};

std::string downloads(const std::string& from, const std::string& to) {
  return "{\n"
         "  \"program\": \"dlboard\",\n"
         "  \"version\": \"" DLBOARD_VERSION "\",\n"
         "  \"today\": " + isodate(today()) + ",\n"
         "  \"from\": " + from + ",\n"
         "  \"to\": " + to + ",\n"
         "  \"grandtotal\": 5000,\n"
         "  \"users\": [\n"
         "    {\n      \"rank\": 1,\n      \"name\": \"Zoë \\\"Z\\\" \\\\Q\",\n      \"bytes\": 4000,\n"
         "      \"files\": 2,\n      \"share\": \"80.00\"\n    },\n"
         "    {\n      \"rank\": 2,\n      \"name\": \"tab\\there\\u0001\",\n      \"bytes\": 1000,\n"
         "      \"files\": 1,\n      \"share\": \"20.00\"\n    }\n"
         "  ]\n"
         "}\n";
}

TEST(json, theRankingBesideTheBulletinsForEachWindow) {
  const year_month_day now = today();
  // The reporting window: from today's day of last month (the first of
  // this month where last month has no such day) to the end of this month.
  const year_month_day lastmonth = now - months{1};
  // Subtracting a month keeps the day number, even where no such day exists: 15 March gives 15
  // February, but 31 March gives 31 February, which is not ok(), so the window starts on 1 March.
  // In January the year steps back too.
  const year_month_day from = lastmonth.ok() ? lastmonth : year_month_day{now.year(), now.month(), day{1}};
  const year_month_day end = year_month_day_last{now.year(), month_day_last{now.month()}};
  // Seven days count today as one of them, hence 6. The sum goes through sys_days because
  // year_month_day has no arithmetic in days: 3 March 2025 gives 25 February.
  const year_month_day week = year_month_day{sys_days{now} - days{6}};
  struct windowcase {
    std::vector<std::string> options;
    std::string from;
    std::string to;
  } cases[] = {
      {{"--json", "web/top.json"}, isodate(from), isodate(end)},
      {{"--json=web/top.json", "--days", "7"}, isodate(week), isodate(now)},
      {{"--all", "--json", "web/top.json", "2"}, "null", isodate(now)},
  };
  for (const windowcase& c : cases) {
    // A new BBS for each case: with a top.json from the case before, the users would gain
    // "previous" and differ from downloads().
    jsonbbs bbs;
    childresult run = bbs.run(dlboard, c.options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(bbs.dir.read("web/top.json"), downloads(c.from, c.to)) << c.options[0];
    // The bulletin keeps the code page 437 byte and the bare quotes and backslash; only the JSON
    // is converted and escaped.
    EXPECT_NE(bbs.dir.read("graph/dndat1").find("Zo\x89 \"Z\" \\Q"), std::string::npos);
    // The exact listing also fails if a temporary file is left beside the JSON.
    EXPECT_EQ(listing(bbs.dir.path("web")), std::vector<std::string>{"top.json"});
  }
}

TEST(json, ulboardRanksTheUploaders) {
  jsonbbs bbs;
  childresult run = bbs.run(ulboard, {"--json", "web/up.json"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string json = bbs.dir.read("web/up.json");
  // 27 characters reach just past the program line: 2 for the brace and its line end, 24 for the
  // line, and one space of the next.
  EXPECT_EQ(json.substr(0, 27), "{\n  \"program\": \"ulboard\",\n ");
  EXPECT_NE(json.find("  \"grandtotal\": 1000,\n  \"users\": [\n    {\n      \"rank\": 1,\n"
                      "      \"name\": \"Jürgen\",\n      \"bytes\": 1000,\n      \"files\": 1,\n"
                      "      \"share\": \"100.00\"\n    }\n  ]\n}\n"),
            std::string::npos)
      << json;
}

TEST(json, withoutTheOptionNoJsonIsWritten) {
  jsonbbs bbs;
  EXPECT_EQ(bbs.run(dlboard, {}).status, 0);
  EXPECT_EQ(listing(bbs.dir.path("web")), std::vector<std::string>{});
}

// The second run tells each user's rank in the ranking the first left:
// a new user rose above the others, who fell one each.
TEST(json, theNextRunTellsEachUsersRankBefore) {
  jsonbbs bbs;
  // This run must succeed, as the next one takes the earlier ranks from its top.json.
  ASSERT_EQ(bbs.run(dlboard, {"--all", "--json", "web/top.json"}).status, 0);
  const std::string t = todaylogdate();
  // The old lines stay, so the old users keep their bytes. New gets 2 x 3000 = 6000 of now 11000,
  // which is 54.55 per cent, and the first user's share falls from 80.00 to 4000 / 11000 = 36.36.
  bbs.dir.write("download.txt", bbs.dir.read("download.txt") + "(D),New," + t + ",1,A.ZIP\r\n(D),New," + t +
                                    ",1,A.ZIP\r\n");
  childresult run = bbs.run(dlboard, {"--all", "--json", "web/top.json"});
  EXPECT_EQ(run.status, 0) << run.err;
  // "previous" is null for a user the earlier ranking lacks. The other two must be found in it
  // again by name, although their names stand there escaped.
  EXPECT_EQ(bbs.dir.read("web/top.json"),
            "{\n"
            "  \"program\": \"dlboard\",\n"
            "  \"version\": \"" DLBOARD_VERSION "\",\n"
            "  \"today\": " + isodate(today()) + ",\n"
            "  \"from\": null,\n"
            "  \"to\": " + isodate(today()) + ",\n"
            "  \"grandtotal\": 11000,\n"
            "  \"users\": [\n"
            "    {\n      \"rank\": 1,\n      \"previous\": null,\n      \"name\": \"New\",\n"
            "      \"bytes\": 6000,\n      \"files\": 2,\n      \"share\": \"54.55\"\n    },\n"
            "    {\n      \"rank\": 2,\n      \"previous\": 1,\n      \"name\": \"Zoë \\\"Z\\\" \\\\Q\",\n"
            "      \"bytes\": 4000,\n      \"files\": 2,\n      \"share\": \"36.36\"\n    },\n"
            "    {\n      \"rank\": 3,\n      \"previous\": 2,\n      \"name\": \"tab\\there\\u0001\",\n"
            "      \"bytes\": 1000,\n      \"files\": 1,\n      \"share\": \"9.09\"\n    }\n"
            "  ]\n"
            "}\n");
}

// The bulletins are written first and stand; the run then says why the
// JSON could not be written, names it, and fails.
TEST(json, aJsonFileThatCannotBeWrittenLeavesTheBulletins) {
  jsonbbs bbs;
  ASSERT_EQ(bbs.run(dlboard, {}).status, 0);
  const std::string bulletin = bbs.dir.read("graph/dndat1");
  // Without this the comparison below would pass on the first run's bulletin even if the failing
  // run wrote none.
  bbs.dir.write("graph/dndat1", "old");
  childresult run = bbs.run(dlboard, {"--json", "nowhere/top.json"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(bbs.dir.read("graph/dndat1"), bulletin);
#ifndef _WIN32
  EXPECT_EQ(run.err,
            "Processing download.txt [6    ]\nSorting users.\nWriting bulletin(s).\n"
            "Error writing json file:: No such file or directory\n"
            "  \"nowhere/top.json\": No such file or directory\n");
#else
  EXPECT_NE(run.err.find("Writing bulletin(s).\nError writing json file:: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\n  \"nowhere/top.json\": "), std::string::npos) << run.err;
#endif
  // The missing directory is not made for the JSON.
  EXPECT_FALSE(bbs.dir.exists("nowhere"));
}

// The demo BBS (demo/run), its downloads ranked as JSON: SYSOP and GUEST
// are left out by dlboard.exc, and every user is in it, names whole.
TEST(json, theDemoRankingByteForByte) {
#ifdef _WIN32
  GTEST_SKIP() << "needs bash for demo/run";
#endif
  scratchdir dir;
  std::string bindir = DLBOARD_BIN;
  bindir = bindir.substr(0, bindir.rfind('/'));
  // The single quotes keep paths with spaces whole in the shell. The BBS is left in bbs, where the
  // next run ranks it.
  std::string command = "bash " SOURCE_DIR "/demo/run --bindir '" + bindir + "' --keep '" +
                        dir.path("bbs") + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  childresult run = runchild(dlboard, {"--json", "top.json"}, dir.path("bbs"), nullptr, 120);
  ASSERT_EQ(run.status, 0) << run.err;
  const year_month_day now = today();
  const year_month_day lastmonth = now - months{1};
  const year_month_day from = lastmonth.ok() ? lastmonth : year_month_day{now.year(), now.month(), day{1}};
  const year_month_day end = year_month_day_last{now.year(), month_day_last{now.month()}};
  // last drops the comma after the final user, as JSON allows none before the closing bracket.
  auto user = [](int rank, const char* name, int bytes, int files, const char* share, bool last) {
    return "    {\n      \"rank\": " + std::to_string(rank) + ",\n      \"name\": \"" + name +
           "\",\n      \"bytes\": " + std::to_string(bytes) + ",\n      \"files\": " + std::to_string(files) +
           ",\n      \"share\": \"" + share + "\"\n    }" + (last ? "\n" : ",\n");
  };
  // Shares are rounded to two decimals: 40000 / 105000 is 38.095 per cent, shown as 38.10. Dan
  // Dee's one file counts 0 bytes, yet he is still ranked.
  EXPECT_EQ(dir.read("bbs/top.json"),
            "{\n  \"program\": \"dlboard\",\n  \"version\": \"" DLBOARD_VERSION "\",\n  \"today\": " +
                isodate(now) + ",\n  \"from\": " + isodate(from) + ",\n  \"to\": " + isodate(end) +
                ",\n  \"grandtotal\": 105000,\n  \"users\": [\n" +
                user(1, "Ann Archer", 50000, 2, "47.62", false) + user(2, "Bob Baker", 40000, 1, "38.10", false) +
                user(3, "Fay Fox of the Far Fjords", 10000, 1, "9.52", false) +
                user(4, "Cat Cole", 5000, 1, "4.76", false) + user(5, "Dan Dee", 0, 1, "0.00", true) + "  ]\n}\n");
}

}  // namespace
