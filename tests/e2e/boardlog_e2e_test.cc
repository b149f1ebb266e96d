// boardlog end to end: the built program on the logs of each package, and
// dlboard and ulboard on the transfer log it wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/sanitized.h"
#include "support/childrun.h"
#include "support/expectedrow.h"
#include "support/scratch.h"
#include "support/userbases.h"

namespace {

// A BBS whose configurations read log.txt and look files up in files/.
void laybbs(const scratchdir& dir) {
  dir.mkdir("graph");
  // The sizes give the bulletins round shares: 3000 and 1000 of 4000 downloaded bytes are 75.00
  // and 25.00 percent, and the single upload of 500 is 100.00.
  dir.write("files/GAME PACK.ZIP", std::string(3000, 'g'));
  dir.write("files/DOC.TXT", std::string(1000, 'd'));
  dir.write("files/UP.ZIP", std::string(500, 'u'));
  dir.write("dlpath.txt", "files\\\r\n");
  // One text serves both programs: its second line names the transfer log and its third the file
  // holding the download directories.
  const std::string config = "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\n";
  dir.write("dlboard.cfg", config);
  dir.write("ulboard.cfg", config);
  // A recognisable old row: a conversion that succeeds must replace it, and one that fails must
  // leave it byte for byte.
  dir.write("log.txt", "(D),OLD,01-01-2024,00:00,DOC.TXT\r\n");
}

// text with <MON> <DD> <MM> <YYYY> and <DATE> (MM-DD-YYYY) as today's: the
// bulletins count the transfers of the reporting window.
std::string today(std::string text) {
  // Indexed from 0 while the calendar month counts from 1, hence the minus one below.
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  calendardate now = localtoday();
  // Pads to two digits, 7 to "07"; good for 0 to 99, which covers days and months.
  auto two = [](int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); };
  const std::pair<std::string, std::string> fields[] = {
      {"<MON>", months[now.month - 1]}, {"<DD>", two(now.day)}, {"<MM>", two(now.month)},
      {"<YYYY>", std::to_string(now.year)}, {"<DATE>", todaylogdate()}};
  // The search resumes where the value was put in, so it ends only because no value contains its
  // own mark.
  for (const auto& [mark, value] : fields)
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
      text.replace(at, mark.size(), value);
  return text;
}

// One package's case: the format argument, the logs to lay down, and the transfer log and stderr
// summary expected. The date marks are filled in for the logs and the transfer log; the summary
// goes through hostform instead.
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

// The BBS with p's logs, of today, in logs/.
void laypackage(const scratchdir& dir, const package& p) {
  laybbs(dir);
  if (std::string(p.format) == "wwiv") {
    // WWIV's names are 8.3: its files are named so.
    dir.write("files/GAME.ZIP", std::string(3000, 'g'));
    dir.write("files/up.zip", std::string(500, 'u'));
  }
  for (const auto& [name, bytes] : p.logs) dir.write("logs/" + name, today(bytes));
}

TEST(boardlogprogram, feedsDlboardAndUlboardFromEachPackagesLogs) {
  for (const package& p : packages) {
    scratchdir dir;
    laypackage(dir, p);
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
  // The date can be fixed here, since no bulletin with its reporting window is made from the rows.
  dir.write("sbbs/010625.log",
            "@  01:05p  Mon Jan 06 2025            Node   1\r\n"
            "++ (0012)  Joe Caller                 Logon 4711 - 1\r\n"
            "D- Joe Caller downloaded GAME    .ZIP from Main Uploads\r\n");
  // The log is named as a file here, not found through its directory.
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

#ifndef _WIN32
// A daily log of one session with transfers many more than 16 MiB of
// address space can hold as transfer-log lines.
std::string hugelog() {
  std::string log =
      "@  09:14a  Mon Jan 06 2025            Node   1\r\n"
      "++ (0012)  Joe Caller                 Logon 4711 - 1\r\n";
  log.reserve(12u << 20);
  char line[80];
  for (int i = 0; i < 200000; ++i) {
    int length = std::snprintf(line, sizeof line,
                               "D- downloaded F%07d.ZIP (1 bytes) from Main Uploads\r\n", i);
    log.append(line, static_cast<std::size_t>(length));
  }
  return log;
}
#endif

TEST(boardlogprogram, runningOutOfMemoryEndsTheRunWithAMessageAndTheOldTransferLogWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "a memory limit set in the child before the program starts (setrlimit)";
#else
#ifdef DLBOARD_EMULATED
  GTEST_SKIP() << "an emulator needs address space of its own: a memory limit is not the program's";
#endif
  if (sanitizedbuild) GTEST_SKIP() << "the sanitizers' own memory does not fit under a memory limit";
  // ulimit -v: the lines of a huge log do not fit, whether it is read on
  // the run's own thread (the only log) or on a thread reading ahead (the
  // first of two). The run says so instead of aborting, and the transfer
  // log is as it was, with no staged file beside it.
  const std::string huge = hugelog();
  const std::string small =
      "@  09:14a  Tue Jan 07 2025            Node   1\r\n"
      "++ (0012)  Joe Caller                 Logon 4711 - 1\r\n"
      "D- downloaded GAME.ZIP (3000 bytes) from Main Files\r\n";
  for (bool second : {false, true}) {
    SCOPED_TRACE(second ? "two logs" : "one log");
    scratchdir dir;
    laybbs(dir);
    dir.write("logs/010625.log", huge);
    if (second) dir.write("logs/010725.log", small);
    const std::vector<std::string> before = listing(dir.root);
    startedchild child =
        startchild(BOARDLOG_BIN, {"synchronet", "--out", "log.txt", "logs"}, dir.root, nullptr, [] {
          rlimit memory{16 << 20, 16 << 20};
          return setrlimit(RLIMIT_AS, &memory) == 0;
        });
    childresult run = waitchild(child, 60);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, "Out of memory\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.read("log.txt"), "(D),OLD,01-01-2024,00:00,DOC.TXT\r\n");
    EXPECT_EQ(listing(dir.root), before) << "a staged file left behind";
  }
#endif
}

TEST(boardlogprogram, aRunThatGetsNoThreadReadsTheLogsItself) {
#ifdef _WIN32
  GTEST_SKIP() << "a limit on threads set in the child before the program starts (setrlimit)";
#else
#ifdef DLBOARD_EMULATED
  GTEST_SKIP() << "an emulator starts threads of its own";
#endif
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the child as another user";
  if (sanitizedbuild) GTEST_SKIP() << "the leak check at exit needs a thread of its own";
  // Run as nobody with no thread allowed (a limit on processes binds every
  // user but root), three logs that would be read ahead on threads of their
  // own are read in turn on the run's own thread: the same transfer log,
  // not an abort.
  scratchdir dir;
  ASSERT_EQ(chmod(dir.root.c_str(), 0755), 0);
  std::string expected;
  for (int day = 6; day <= 8; ++day) {
    const std::string dd{'0', static_cast<char>('0' + day)};
    dir.write("logs/01" + dd + "25.log",
              "@  09:14a  Mon Jan " + dd + " 2025            Node   1\r\n"
              "++ (0012)  Joe Caller                 Logon 4711 - 1\r\n"
              "D- downloaded GAME.ZIP (3000 bytes) from Main Files\r\n");
    expected += "(D),Joe Caller,01-" + dd + "-2025,09:14,GAME.ZIP\r\n";
  }
  startedchild child = startchild(BOARDLOG_BIN, {"synchronet", "logs"}, dir.root, nullptr, [] {
    constexpr uid_t nobody = 65534;
    rlimit none{0, 0};
    return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0 &&
           setrlimit(RLIMIT_NPROC, &none) == 0;
  });
  childresult run = waitchild(child, 60);
  if (run.status == 125) GTEST_SKIP() << "cannot run a child process as the user nobody";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "Written 3 downloads and 0 uploads from 3 logs; 0 lines not understood\n");
  EXPECT_EQ(run.out, expected);
#endif
}

TEST(boardlogprogram, aClosedStandardOutputIsAnErrorWithoutOut) {
#ifdef _WIN32
  GTEST_SKIP() << "a handle closed in the child before the program starts";
#else
  // Without --out the lines are the product: started with standard output
  // closed (>&-), the run reads no log and says so, rather than writing
  // them into the /dev/null that fills the handle's place. With --out
  // standard output plays no part.
  scratchdir dir;
  laybbs(dir);
  dir.write("logs/010625.log",
            "@  09:14a  Mon Jan 06 2025            Node   1\r\n"
            "++ (0012)  Joe Caller                 Logon 4711 - 1\r\n"
            "D- downloaded GAME PACK.ZIP (3000 bytes) from Main Uploads\r\n");
  const std::vector<std::string> before = listing(dir.root);
  auto closedout = [] { return close(1) == 0; };
  startedchild plain = startchild(BOARDLOG_BIN, {"synchronet", "logs"}, dir.root, nullptr, closedout);
  childresult run = waitchild(plain, 60);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.err, "Error writing transfer log\n  standard output: Bad file descriptor\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(listing(dir.root), before);

  startedchild out = startchild(BOARDLOG_BIN, {"synchronet", "--out", "log.txt", "logs"}, dir.root,
                                nullptr, closedout);
  childresult written = waitchild(out, 60);
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.err, "Written 1 download and 0 uploads from 1 log; 0 lines not understood\n");
  EXPECT_EQ(dir.read("log.txt"), "(D),Joe Caller,01-06-2025,09:14,GAME PACK.ZIP\r\n");
#endif
}

// Each package's user base in the board's data directory, Joe Caller its
// sysop at the number the logs give him, Mary Reader a caller, a deleted
// sysop and a caller who never called between them.
void layuserbase(const scratchdir& dir, const std::string& format) {
  std::string bytes;
  if (format == "synchronet") {
    for (std::uint64_t number = 1; number <= 13; ++number) {
      testuser user{"Caller " + std::to_string(number), 10};
      if (number == 1) user = {"Gone Sysop", 99, 0x01};
      if (number == 12) user = {"Joe Caller", 99};
      if (number == 13) user = {"Mary Reader", 20};
      bytes += synchronettabslot(number, user);
    }
    dir.write("data/user/user.tab", bytes);
  } else if (format == "mystic") {
    for (const testuser& user : {testuser{"Gone Sysop", 255, 0x04}, testuser{"Joe Caller", 255},
                                 testuser{"Mary Reader", 20}})
      bytes += mysticrecord(mysticversion::current, user);
    dir.write("data/users.dat", bytes);
  } else {
    for (std::uint64_t number = 0; number <= 12; ++number) {
      testuser user{"CALLER " + std::to_string(number), 10};
      if (number == 1) user = {"GONE SYSOP", 255, 0x01};
      if (number == 7) user = {"MARY READER", 20};
      if (number == 12) user = {"JOE CALLER", 255};
      bytes += wwivrecord(user);
    }
    dir.write("data/user.lst", bytes);
  }
}

TEST(boardlogprogram, leavesEachPackagesSysopOutOfTheBulletins) {
  const std::map<std::string, std::string> layouts = {
      {"synchronet", "Synchronet 3.20 on, user.tab"},
      {"mystic", "Mystic 1.12 A39 on"},
      {"wwiv", "WWIV, user.lst"}};
  for (const package& p : packages) {
    scratchdir dir;
    laypackage(dir, p);
    layuserbase(dir, p.format);
    dir.write("guests.txt", "Guest\r\n");
    // The nightly job: both exclusion files anew, then the transfer log.
    for (const char* list : {"dlboard.exc", "ulboard.exc"}) {
      childresult sysops = runchild(
          BOARDLOG_BIN, {p.format, "--sysops", "data", "--also", "guests.txt", "--out", list},
          dir.root);
      EXPECT_EQ(sysops.status, 0) << p.format << sysops.err;
      EXPECT_EQ(sysops.out, "") << p.format;
      std::string level = std::string(p.format) == "synchronet" ? "90" : "255";
      EXPECT_EQ(sysops.err, "Written 1 name of level " + level + " or above (" +
                                layouts.at(p.format) + ") and 1 from the --also file\n")
          << p.format;
      EXPECT_EQ(dir.read(list), "Joe Caller\r\nGuest\r\n") << p.format;
    }
    childresult convert = runchild(BOARDLOG_BIN, {p.format, "--out", "log.txt", "logs"}, dir.root);
    EXPECT_EQ(convert.status, 0) << p.format << convert.err;

    // Mary's bytes are the whole of the total: the sysop's 3000 are not in it.
    childresult down = runchild(DLBOARD_BIN, {}, dir.root);
    EXPECT_EQ(down.status, 0) << p.format << down.err;
    EXPECT_EQ(dir.read("graph/dndat1"),
              "  1. Mary Reader         @POS:21@[      1000] @POS:32@[         1] [100.00]@POS:60@" +
                  blocks(20) + blocks(1) + "\r\n")
        << p.format;
    childresult up = runchild(ULBOARD_BIN, {}, dir.root);
    EXPECT_EQ(up.status, 0) << p.format << up.err;
    EXPECT_EQ(dir.read("graph/updat1"), "") << p.format << ": the sysop was the only uploader";
  }
}

}  // namespace
