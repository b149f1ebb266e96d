// boardlog end to end: the built program on the logs of each package, and
// dlboard and ulboard on the transfer log it wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "support/childrun.h"
#include "support/expectedrow.h"
#include "support/scratch.h"

namespace {

// A BBS whose configurations read log.txt and look files up in files/.
void laybbs(const scratchdir& dir) {
  dir.mkdir("graph");
  dir.write("files/GAME PACK.ZIP", std::string(3000, 'g'));
  dir.write("files/DOC.TXT", std::string(1000, 'd'));
  dir.write("files/UP.ZIP", std::string(500, 'u'));
  dir.write("dlpath.txt", "files\\\r\n");
  const std::string config = "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\n";
  dir.write("dlboard.cfg", config);
  dir.write("ulboard.cfg", config);
  dir.write("log.txt", "(D),OLD,01-01-2024,00:00,DOC.TXT\r\n");
}

// text with <MON> <DD> <MM> <YYYY> and <DATE> (MM-DD-YYYY) as today's: the
// bulletins count the transfers of the reporting window.
std::string today(std::string text) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  calendardate now = localtoday();
  auto two = [](int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); };
  const std::pair<std::string, std::string> fields[] = {
      {"<MON>", months[now.month - 1]}, {"<DD>", two(now.day)}, {"<MM>", two(now.month)},
      {"<YYYY>", std::to_string(now.year)}, {"<DATE>", todaylogdate()}};
  for (const auto& [mark, value] : fields)
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
      text.replace(at, mark.size(), value);
  return text;
}

struct package {
  const char* format;
  std::vector<std::pair<std::string, std::string>> logs;  // name in logs/, bytes
  std::string transferlog;
  std::string summary;
};

const package packages[] = {
    {"synchronet",
     {{"010725.log",
       "@  11:50p  Mon <MON> <DD> <YYYY>            Node   2\r\n"
       "++ (0013)  Mary Reader                Logon 4712 - 2\r\n"
       "D- downloaded DOC.TXT (1000 bytes) from Main Text\r\n"
       "D- downloaded QWK packet\r\n"
       "U+ Uploaded REP packet\r\n"
       "@- 12:20a  T: 30\r\n\r\n"},
      {"010625.log",
       "@  09:14a  Mon <MON> <DD> <YYYY>            Node   1\r\n"
       "++ (0012)  Joe Caller                 Logon 4711 - 1\r\n"
       "D- downloaded GAME PACK.ZIP (3000 bytes) from Main Uploads\r\n"
       "D! attempted to download DOC.TXT (1,000) from Main Text\r\n"
       "U+ uploaded UP.ZIP (500 bytes) to Main Uploads\r\n"
       "D- downloaded bad,name.zip (5 bytes) from Main Uploads\r\n"
       "@- 09:31a  T: 17\r\n\r\n"}},
     "(D),Joe Caller,<DATE>,09:14,GAME PACK.ZIP\r\n"
     "(U),Joe Caller,<DATE>,09:14,UP.ZIP\r\n"
     "(D),Mary Reader,<DATE>,23:50,DOC.TXT\r\n",
     "Warning: log given twice, read once: \"again\\010625.log\"\n"
     "Warning: log given twice, read once: \"again\\010725.log\"\n"
     "Written 2 downloads and 1 upload from 2 logs; 1 line not understood\n"
     "  \"logs\\010625.log\" line 6: a comma in the file name\n"},
    {"mystic",
     {{"node1.log",
       "----------------------------------------\n"
       "<MON> <DD> <YYYY> 09:14 Joe Caller logged in\n"
       "<MON> <DD> <YYYY> 09:20 Downloaded: GAME PACK.ZIP\n"
       "<MON> <DD> <YYYY> 09:25 Download of DOC.TXT FAILED\n"
       "<MON> <DD> <YYYY> 09:40 Uploaded: UP.ZIP to Main Uploads\n"},
      // 1.12, moved from Windows: CR LF first, then LF.
      {"node2.log",
       "\r\n------------------- Node 2 (Mystic v1.12 A48 2023/01/15)\r\n"
       "<YYYY>.<MM>.<DD> 09:10:02 Created Account: Mary Reader #2\r\n"
       "<YYYY>.<MM>.<DD> 09:30:59 Download: DOC.TXT\n"
       "<YYYY>.<MM>.<DD> 09:31:00 Download: bad,name.zip\n"}},
     "(D),Joe Caller,<DATE>,09:20,GAME PACK.ZIP\r\n"
     "(D),Mary Reader,<DATE>,09:30,DOC.TXT\r\n"
     "(U),Joe Caller,<DATE>,09:40,UP.ZIP\r\n",
     "Warning: log given twice, read once: \"again\\node1.log\"\n"
     "Warning: log given twice, read once: \"again\\node2.log\"\n"
     "Written 2 downloads and 1 upload from 2 logs; 1 line not understood\n"
     "  \"logs\\node2.log\" line 5: a comma in the file name\n"},
    {"wwiv",
     // Two instances: Mary's block inside Joe's session, whose tail says
     // it is his.
     {{"250106.log",
       "\r\n4711: Joe Caller #12 09:14:02 <MM>/<DD>/<YYYY>   TELNET - 1 (1)\r\n\r\n"
       "   Remote IP: 192.0.2.10\r\n"
       "   Downloaded 'GAME    .ZIP' (74898 cps).\r\n"
       "   Downloaded E-mail\r\n"
       "   Tried D/L \"DOC.TXT\" 37.50%\r\n"
       "\r\n"
       "\r\n4712: Mary Reader #7 10:00:00 <MM>/<DD>/<YYYY>   TELNET - 1 (2)\r\n\r\n"
       "   Downloaded \"DOC     .TXT\" (1000 cps)\r\n"
       "   + 'hi' posted on General\r\n"
       "   Mary Reader #7 hung up.\r\n\r\n"
       "  Logged Off At 10:20:00\r\n"
       "Read: 4   Time on: 20 minutes.\r\n\r\n"
       "   + 'up.zip' uploaded on General Files (3400 cps)\r\n"
       "   Joe Caller #12 hung up.\r\n\r\n"
       "  Logged Off At 10:31:40\r\n"
       "Read: 4   Time on: 77 minutes.\r\n"}},
     "(D),Joe Caller,<DATE>,09:14,GAME.ZIP\r\n"
     "(U),Joe Caller,<DATE>,09:14,up.zip\r\n"
     "(D),Mary Reader,<DATE>,10:00,DOC.TXT\r\n",
     "Warning: log given twice, read once: \"again\\250106.log\"\n"
     "Written 2 downloads and 1 upload from 1 log; 0 lines not understood\n"},
};

TEST(boardlogprogram, feedsDlboardAndUlboardFromEachPackagesLogs) {
  for (const package& p : packages) {
    scratchdir dir;
    laybbs(dir);
    if (std::string(p.format) == "wwiv") {
      // WWIV's names are 8.3: its files are named so.
      dir.write("files/GAME.ZIP", std::string(3000, 'g'));
      dir.write("files/up.zip", std::string(500, 'u'));
    }
    for (const auto& [name, bytes] : p.logs) dir.write("logs/" + name, today(bytes));
    // The logs given again, as hard links: read once.
    dir.mkdir("again");
    for (const auto& [name, bytes] : p.logs)
      std::filesystem::create_hard_link(dir.path("logs/" + name), dir.path("again/" + name));
    childresult convert =
        runchild(BOARDLOG_BIN, {p.format, "--out", "log.txt", "logs", "again"}, dir.root);
    EXPECT_EQ(convert.status, 0) << p.format << convert.err;
    EXPECT_EQ(convert.out, "") << p.format;
    EXPECT_EQ(convert.err, hostform(p.summary)) << p.format;
    EXPECT_EQ(dir.read("log.txt"), today(p.transferlog)) << p.format;

    childresult down = runchild(DLBOARD_BIN, {}, dir.root);
    EXPECT_EQ(down.status, 0) << p.format << down.err;
    EXPECT_EQ(dir.read("graph/dndat1"),
              "  1. Joe Caller          @POS:21@[      3000] @POS:32@[         1] [75.00]@POS:60@" +
                  blocks(15) + blocks(1) + "\r\n" +
                  "  2. Mary Reader         @POS:21@[      1000] @POS:32@[         1] [25.00]@POS:60@" +
                  blocks(5) + blocks(1) + "\r\n")
        << p.format;
    childresult up = runchild(ULBOARD_BIN, {}, dir.root);
    EXPECT_EQ(up.status, 0) << p.format << up.err;
    EXPECT_EQ(dir.read("graph/updat1"),
              "  1. Joe Caller          @POS:21@[       500] @POS:32@[         1] [100.00]@POS:60@" +
                  blocks(20) + blocks(1) + "\r\n")
        << p.format;
  }
}

TEST(boardlogprogram, writesToStandardOutputWithoutOut) {
  scratchdir dir;
  dir.write("sbbs/010625.log",
            "@  01:05p  Mon Jan 06 2025            Node   1\r\n"
            "++ (0012)  Joe Caller                 Logon 4711 - 1\r\n"
            "D- Joe Caller downloaded GAME    .ZIP from Main Uploads\r\n");
  childresult run = runchild(BOARDLOG_BIN, {"synchronet", hostform("sbbs/010625.log")}, dir.root);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "(D),Joe Caller,01-06-2025,13:05,GAME.ZIP\r\n");
  EXPECT_EQ(run.err, "Written 1 download and 0 uploads from 1 log; 0 lines not understood\n");
}

TEST(boardlogprogram, readsHostileLogsWithoutHarm) {
  scratchdir dir;
  std::string junk;
  for (int i = 0; i < 200000; ++i) junk += static_cast<char>((i * 7919) % 251);
  dir.write("junk/010625.log", junk);
  // A hundred megabytes without a line end.
  dir.write("long/010625.log", std::string(100u << 20, 'x'));
  // No line of it is of a Synchronet log's shapes: an error, not an empty
  // transfer log.
  childresult read = runchild(BOARDLOG_BIN, {"synchronet", "junk"}, dir.root, nullptr, 120);
  EXPECT_EQ(read.status, 255);
  EXPECT_EQ(read.out, "");
  EXPECT_EQ(read.err, hostform("Error reading log\n  \"junk\\010625.log\": not a Synchronet log, "
                               "or of a version boardlog does not know\n"));
  childresult longline = runchild(BOARDLOG_BIN, {"synchronet", "long"}, dir.root, nullptr, 120);
  EXPECT_EQ(longline.status, 0);
  EXPECT_EQ(longline.out, "");
  EXPECT_EQ(longline.err,
            hostform("Written 0 downloads and 0 uploads from 1 log; 1 line not understood\n"
                     "  \"long\\010625.log\" line 1: a line longer than any the package writes\n"));
}

TEST(boardlogprogram, aLogThatCannotBeReadLeavesTheOldTransferLogWhole) {
  scratchdir dir;
  laybbs(dir);
  dir.write("logs/010625.log", "");
  dir.mkdir("empty");
  struct failcase {
    std::vector<std::string> logs;
    std::string err;
  };
  std::vector<failcase> cases = {
      {{"logs", "empty"}, "Error finding logs\n  \"empty\": no MMDDYY.log in the directory\n"},
      {{"logs", "missing.log"},
       "Error opening log\n  \"missing.log\": No such file or directory\n"},
  };
#ifndef _WIN32
  ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
  cases.push_back({{"logs", "fifo"}, "Error opening log\n  \"fifo\": Not a regular file\n"});
#endif
  std::vector<std::string> before = listing(dir.root);
  for (const failcase& c : cases) {
    std::vector<std::string> arguments = {"synchronet", "--out", "log.txt"};
    arguments.insert(arguments.end(), c.logs.begin(), c.logs.end());
    childresult run = runchild(BOARDLOG_BIN, arguments, dir.root, nullptr, 60);
    EXPECT_EQ(run.status, 255) << c.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(dir.read("log.txt"), "(D),OLD,01-01-2024,00:00,DOC.TXT\r\n") << c.err;
    EXPECT_EQ(listing(dir.root), before) << "a temporary file left behind";
  }
}

}  // namespace
