#include "run/logmain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakeconsole.h"
#include "support/memfiles.h"

namespace {

struct logrunresult {
  int status = -1;
  std::string out;
  std::string rows;
};

logrunresult runlog(memfiles& files, const std::vector<std::string>& arguments) {
  logrunresult result;
  fakeconsole rows;
  transferwriter toout = [&](std::string_view bytes, std::string&) {
    result.out += bytes;
    return true;
  };
  result.status = logrun(arguments, files, rows, nullptr, toout);
  result.rows = rows.errors;
  return result;
}

const std::string oldlog = "(D),OLD,01-01-2024,00:00,OLD.ZIP\r\n";
const std::string daily =
    "@  09:14a  Mon Jan 06 2025            Node   1\r\n"
    "++ (0012)  Joe Caller                 Logon 4711 - 1\r\n"
    "D- downloaded game pack.zip (1048576 bytes) from Main Uploads\r\n"
    "U+ uploaded newdemo.zip (345678 bytes) to Main Uploads\r\n";
const std::string converted =
    "(D),Joe Caller,01-06-2025,09:14,game pack.zip\r\n"
    "(U),Joe Caller,01-06-2025,09:14,newdemo.zip\r\n";
const std::string summary = "Written 1 download and 1 upload from 1 log; 0 lines not understood\n";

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

  logrunresult out = runlog(files, {"synchronet", "--out", "DOWNLOAD.TXT", "sbbs/logs"});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(out.rows, summary);
  EXPECT_EQ(files.contents("/bbs/DOWNLOAD.TXT"), converted);
  EXPECT_EQ(files.openoutputs(), 0u);
}

TEST(logrun, leavesTheOldOutFileWholeWhenTheRunFails) {
  struct failure {
    const char* what;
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
    files.addfile("/bbs/sbbs/new/010625.log",
                  "#  2025-01-06T09:14:00 Node 1\r\n#> Joe Caller downloaded game.zip\r\n");
    files.failwritepath = "/bbs/DOWNLOAD.TXT";
    files.failwriteat = c.failwriteat;
    files.failcommit = c.failcommit;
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
  };
  for (const badline& c : cases) {
    memfiles files;
    laybbs(files);
    logrunresult run = runlog(files, c.arguments);
    EXPECT_EQ(run.status, 255) << c.error;
    EXPECT_EQ(run.rows, c.error + "\n" + logusagetext()) << c.error;
    EXPECT_EQ(run.out, "");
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
  EXPECT_EQ(version.out, "boardlog " DLBOARD_VERSION "\n");
  EXPECT_EQ(version.rows, "");
  EXPECT_EQ(files.opens, 0u);
  EXPECT_TRUE(files.outputs.empty());
}

TEST(logrun, takesTheTransfersFromSinceOn) {
  memfiles files;
  laybbs(files);
  files.addfile("/bbs/sbbs/logs/010725.log",
                "@  01:00p  Tue Jan 07 2025            Node   1\r\n"
                "++ (0012)  Mary                       Logon 4712 - 1\r\n"
                "D- downloaded late.zip (1 bytes) from Main Uploads\r\n");
  logrunresult run = runlog(files, {"synchronet", "--since", "2025-01-07", "sbbs/logs"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "(D),Mary,01-07-2025,13:00,late.zip\r\n");
}

}  // namespace
