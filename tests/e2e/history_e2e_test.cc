// boardlog --update end to end: the built program fed the package's logs
// night by night, runs at once on one transfer log, a run killed, and
// dlboard counting the lasting transfer log.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#endif

#include "support/childrun.h"
#include "support/expectedrow.h"
#include "support/scratch.h"

namespace {

const std::string boardlog = BOARDLOG_BIN;

// Synchronet's block of a session of day (of January 2025) at time, its
// user downloading file.
std::string block(int day, const std::string& time, const std::string& user, const std::string& file,
                  std::size_t bytes) {
  static const char* const weekdays[] = {"Wed", "Thu", "Fri", "Sat", "Sun", "Mon", "Tue"};
  char header[80];
  std::snprintf(header, sizeof header, "@  %s  %s Jan %02d 2025            Node   1\r\n", time.c_str(),
                weekdays[(day - 1) % 7], day);
  std::string padded = user + std::string(user.size() < 25 ? 25 - user.size() : 0, ' ');
  return header + ("++ (0012)  " + padded + "  Logon 4711 - 1\r\n") + "D- downloaded " + file + " (" +
         std::to_string(bytes) + " bytes) from Main\r\n@- 11:59p  T: 1\r\n\r\n";
}

std::string dailyname(int day) {
  char name[16];
  std::snprintf(name, sizeof name, "01%02d25.log", day);
  return name;
}

// A BBS whose configuration reads log.txt (the lasting transfer log, not
// there yet) and looks files up in files/.
void laybbs(const scratchdir& dir) {
  dir.mkdir("graph");
  dir.mkdir("logs");
  dir.write("files/GAME PACK.ZIP", std::string(3000, 'g'));
  dir.write("files/DOC.TXT", std::string(1000, 'd'));
  dir.write("dlpath.txt", "files\\\r\n");
  dir.write("dlboard.cfg", "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\n");
}

// Ten days of a board: each night the day's log holds Joe's session, the
// log of the day before gains Mary's (she logged off after midnight, as
// the run had already read it), the log of four days before is deleted;
// boardlog --update runs after each. dlboard --all on the transfer log
// counts every transfer of every night.
TEST(history, nightsOfLogsTheOldestDeletedAllCountedByDlboard) {
  scratchdir dir;
  laybbs(dir);
  std::string expected;
  for (int night = 1; night <= 11; ++night) {
    if (night > 1) {
      std::FILE* log = std::fopen(dir.path("logs/" + dailyname(night - 1)).c_str(), "ab");
      ASSERT_NE(log, nullptr);
      std::string mary = block(night - 1, "11:50p", "Mary Reader", "DOC.TXT", 1000);
      std::fputs(mary.c_str(), log);
      std::fclose(log);
      char line[64];
      std::snprintf(line, sizeof line, "(D),Mary Reader,01-%02d-2025,23:50,DOC.TXT\r\n", night - 1);
      expected += line;
    }
    if (night <= 10) {
      dir.write("logs/" + dailyname(night), block(night, "09:14a", "Joe Caller", "GAME PACK.ZIP", 3000));
      char line[64];
      std::snprintf(line, sizeof line, "(D),Joe Caller,01-%02d-2025,09:14,GAME PACK.ZIP\r\n", night);
      expected += line;
    }
    if (night > 4) std::filesystem::remove(dir.path("logs/" + dailyname(night - 4)));
    childresult run = runchild(boardlog, {"synchronet", "--update", "log.txt", "logs"}, dir.root, nullptr, 120);
    ASSERT_EQ(run.status, 0) << "night " << night << ": " << run.err;
    EXPECT_EQ(dir.read("log.txt"), expected) << "night " << night;
  }
  childresult down = runchild(DLBOARD_BIN, {"--all"}, dir.root, nullptr, 120);
  EXPECT_EQ(down.status, 0) << down.err;
  EXPECT_EQ(dir.read("graph/dndat1"),
            "  1. Joe Caller          @POS:21@[     30000] @POS:32@[        10] [75.00]@POS:60@" +
                blocks(15) + blocks(1) + "\r\n" +
                "  2. Mary Reader         @POS:21@[     10000] @POS:32@[        10] [25.00]@POS:60@" +
                blocks(5) + blocks(1) + "\r\n");
}

// Logs enough for a run to take a while: many days of many sessions.
std::string laybusylogs(const scratchdir& dir) {
  laybbs(dir);
  for (int day = 1; day <= 28; ++day) {
    std::string log;
    for (int session = 0; session < 1000; ++session) {
      char time[8];
      std::snprintf(time, sizeof time, "%02d:%02d%c", 1 + session / 60 % 11, session % 60,
                    session < 660 ? 'a' : 'p');
      log += block(day, time, "User " + std::to_string(session), "DOC.TXT", 1000);
    }
    dir.write("logs/" + dailyname(day), log);
  }
  childresult once = runchild(boardlog, {"synchronet", "logs"}, dir.root, nullptr, 120);
  EXPECT_EQ(once.status, 0) << once.err;
  return once.out;
}

// Two runs at once on one transfer log take turns: the first appends every
// transfer, the second finds nothing new; each transfer stands once.
TEST(history, twoRunsAtOnceTakeTurns) {
  scratchdir dir;
  const std::string all = laybusylogs(dir);
  const std::vector<std::string> arguments{"synchronet", "--update", "log.txt", "logs"};
  startedchild first = startchild(boardlog, arguments, dir.root);
  startedchild second = startchild(boardlog, arguments, dir.root);
  childresult one = waitchild(first, 120);
  childresult two = waitchild(second, 120);
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(dir.read("log.txt"), all);
  // One of them wrote them all; the other, nothing.
  const std::string nothing = "Written 0 downloads and 0 uploads from 28 logs; 0 lines not understood\n";
  EXPECT_TRUE(one.err.ends_with(nothing) != two.err.ends_with(nothing)) << one.err << two.err;
}

#ifndef _WIN32
// A run killed with SIGKILL wherever it stands: the next leaves every
// transfer in the transfer log once.
TEST(history, aRunKilledAnywhereLeavesEveryTransferOnceAfterTheNext) {
  // From before it has read a log to after it has committed: the run
  // takes a few milliseconds.
  for (int delay = 0; delay <= 12000; delay += 500) {
    SCOPED_TRACE(std::to_string(delay) + " microseconds");
    scratchdir dir;
    const std::string all = laybusylogs(dir);
    dir.write("log.txt", "");
    startedchild run = startchild(boardlog, {"synchronet", "--update", "log.txt", "logs"}, dir.root);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(run.pid, SIGKILL);
    waitchild(run, 120);
    childresult again = runchild(boardlog, {"synchronet", "--update", "log.txt", "logs"}, dir.root, nullptr, 120);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(dir.read("log.txt"), all);
    // Nothing staged is left beside it once a run has swept.
    for (const std::string& name : listing(dir.root)) EXPECT_FALSE(name.starts_with(".bulletin.")) << name;
  }
}
#endif

}  // namespace
