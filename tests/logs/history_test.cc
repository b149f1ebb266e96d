// The transfer log as a lasting history: whatever the package does to its
// logs between runs, and wherever a run is killed, every transfer ends up
// in it exactly once.
#include "logs/history.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "logs/historystate.h"
#include "support/fakeconsole.h"
#include "support/memfiles.h"
#include "support/scratch.h"

namespace {

const std::string transferlog = "/bbs/download.txt";
const std::string statefile = "/bbs/download.txt.state";

struct result {
  int status = -1;
  std::string rows;
};

// One run of boardlog FORMAT --update download.txt LOGS on day today.
result update(memfiles& files, logformat format, std::vector<std::string> logs,
              logday today = {2025, 1, 7}, std::optional<logday> since = std::nullopt) {
  result run;
  fakeconsole rows;
  convertsettings settings{format, std::move(logs), since, 1};
  convertcounts counts;
  run.status = updatehistory({"download.txt", today}, settings, files, rows, nullptr, counts);
  if (run.status == 0)
    for (const std::string& row : summaryrows(counts)) rows.errorrow(row);
  run.rows = rows.errors;
  return run;
}

// Mystic's lines: a stamp of 6 January 2025, a blank, the text.
std::string at(const std::string& clock, const std::string& text) {
  return "Jan 06 2025 " + clock + " " + text + "\n";
}
std::string logon(const std::string& clock, const std::string& user) {
  return at(clock, user + " logged in");
}
std::string download(const std::string& clock, const std::string& file) {
  return at(clock, "Downloaded: " + file);
}
// The transfer-log line of a download of 6 January 2025.
std::string line(const std::string& user, const std::string& clock, const std::string& file) {
  return "(D)," + user + ",01-06-2025," + clock + "," + file + "\r\n";
}

void grow(memfiles& files, const std::string& path, const std::string& bytes) {
  files.nodes.at(files.absolute(path)).bytes += bytes;
}
// A rename: the same file (its inode) under another name.
void rename(memfiles& files, const std::string& from, const std::string& to) {
  auto node = files.nodes.extract(files.absolute(from));
  node.key() = files.absolute(to);
  files.nodes.insert(std::move(node));
}
// A copy: the same bytes in a new file.
void copy(memfiles& files, const std::string& from, const std::string& to) {
  files.addfile(to, files.contents(from));
}
void truncate(memfiles& files, const std::string& path) { files.nodes.at(files.absolute(path)).bytes.clear(); }

// A night: what the package did to its logs since the run before, the logs
// the run is given, and what the run appends to the transfer log.
struct night {
  std::function<void(memfiles&)> change;
  std::vector<std::string> logs;
  std::string appended;
};

struct historycase {
  const char* what;
  std::vector<night> nights;
};

const std::string joe = logon("09:14", "Joe") + download("09:20", "a.zip");
const std::string joeline = line("Joe", "09:20", "a.zip");

std::vector<historycase> mysticcases() {
  return {
      {"a log that grew: only its new bytes",
       {{[](memfiles& f) { f.addfile("logs/node1.log", joe); }, {"logs"}, joeline},
        {[](memfiles& f) { grow(f, "logs/node1.log", download("09:30", "b.zip")); }, {"logs"},
         line("Joe", "09:30", "b.zip")},
        {[](memfiles&) {}, {"logs"}, ""}}},
      {"renamed by rotation, a new log under its name",
       {{[](memfiles& f) { f.addfile("logs/node1.log", joe); }, {"logs"}, joeline},
        {[](memfiles& f) {
           grow(f, "logs/node1.log", download("09:30", "b.zip"));
           rename(f, "logs/node1.log", "logs/node1.log.1");
           f.addfile("logs/node1.log", logon("10:00", "Mary") + download("10:05", "c.zip"));
         },
         {"logs"}, line("Joe", "09:30", "b.zip") + line("Mary", "10:05", "c.zip")},
        {[](memfiles& f) {
           rename(f, "logs/node1.log.1", "logs/node1.log.2");
           rename(f, "logs/node1.log", "logs/node1.log.1");
         },
         {"logs"}, ""}}},
      {"truncated: read again from its start",
       {{[](memfiles& f) { f.addfile("logs/node1.log", joe); }, {"logs"}, joeline},
        {[](memfiles& f) {
           truncate(f, "logs/node1.log");
           grow(f, "logs/node1.log", logon("10:00", "Mary") + download("10:05", "c.zip"));
         },
         {"logs"}, line("Mary", "10:05", "c.zip")}}},
      {"copied and truncated",
       {{[](memfiles& f) { f.addfile("logs/node1.log", joe); }, {"logs"}, joeline},
        {[](memfiles& f) {
           grow(f, "logs/node1.log", download("09:30", "b.zip"));
           copy(f, "logs/node1.log", "logs/node1.log.1");
           truncate(f, "logs/node1.log");
           grow(f, "logs/node1.log", logon("10:00", "Mary") + download("10:05", "c.zip"));
         },
         {"logs"}, line("Joe", "09:30", "b.zip") + line("Mary", "10:05", "c.zip")}}},
      {"two logs that held the same bytes, each copied and truncated",
       {{[](memfiles& f) {
           f.addfile("logs/node1.log", "----------\n");
           f.addfile("logs/node2.log", "----------\n");
         },
         {"logs"}, ""},
        {[](memfiles& f) {
           grow(f, "logs/node1.log", joe);
           grow(f, "logs/node2.log", logon("09:00", "Ann") + download("09:01", "x.zip"));
           for (const char* node : {"logs/node1.log", "logs/node2.log"}) {
             copy(f, node, std::string(node) + ".1");
             truncate(f, node);
           }
         },
         {"logs"}, line("Ann", "09:01", "x.zip") + joeline}}},
      {"a run between the copy and the truncation",
       {{[](memfiles& f) { f.addfile("logs/node1.log", joe); }, {"logs"}, joeline},
        {[](memfiles& f) {
           grow(f, "logs/node1.log", download("09:30", "b.zip"));
           copy(f, "logs/node1.log", "logs/node1.log.1");
         },
         {"logs"}, line("Joe", "09:30", "b.zip")},
        {[](memfiles& f) {
           truncate(f, "logs/node1.log");
           grow(f, "logs/node1.log", logon("10:00", "Mary") + download("10:05", "c.zip"));
         },
         {"logs"}, line("Mary", "10:05", "c.zip")}}},
      {"deleted: its transfers stay",
       {{[](memfiles& f) {
           f.addfile("logs/node1.log", joe);
           f.addfile("logs/node2.log", logon("09:00", "Ann") + download("09:01", "x.zip"));
         },
         {"logs"}, line("Ann", "09:01", "x.zip") + joeline},
        {[](memfiles& f) {
           f.nodes.erase(f.absolute("logs/node2.log"));
           grow(f, "logs/node1.log", download("09:30", "b.zip"));
         },
         {"logs"}, line("Joe", "09:30", "b.zip")}}},
      {"a last line still being written waits for its end",
       {{[](memfiles& f) { f.addfile("logs/node1.log", joe + "Jan 06 2025 09:31 Downl"); }, {"logs"},
         joeline},
        {[](memfiles&) {}, {"logs"}, ""},
        {[](memfiles& f) { grow(f, "logs/node1.log", "oaded: c.zip\n"); }, {"logs"},
         line("Joe", "09:31", "c.zip")}}},
      {"given again by another name, and by a link",
       {{[](memfiles& f) { f.addfile("logs/node1.log", joe); }, {"logs/node1.log"}, joeline},
        {[](memfiles& f) {
           grow(f, "logs/node1.log", download("09:30", "b.zip"));
           rename(f, "logs/node1.log", "archive/node1-2025.log");
           f.adddirectory("archive");
         },
         {"archive/node1-2025.log"}, line("Joe", "09:30", "b.zip")},
        {[](memfiles& f) {
           grow(f, "archive/node1-2025.log", download("09:40", "c.zip"));
           f.addlink("current", "archive");
         },
         {"current/node1-2025.log"}, line("Joe", "09:40", "c.zip")}}},
      {"a new log in a deleted one's inode is read from its start",
       {{[](memfiles& f) { f.addfile("logs/node1.log", joe); }, {"logs"}, joeline},
        {[](memfiles& f) {
           std::uint64_t inode = f.nodes.at(f.absolute("logs/node1.log")).serial;
           f.addfile("logs/node1.log", logon("11:00", "Zed") + download("11:01", "z.zip") + "x\n");
           f.nodes.at(f.absolute("logs/node1.log")).serial = inode;
         },
         {"logs"}, line("Zed", "11:01", "z.zip")}}},
      {"equal transfers are two transfers",
       {{[](memfiles& f) { f.addfile("logs/node1.log", joe + download("09:20", "a.zip")); }, {"logs"},
         joeline + joeline},
        {[](memfiles& f) { grow(f, "logs/node1.log", download("09:20", "a.zip")); }, {"logs"},
         joeline}}},
      {"a session open at a run goes on in the next",
       {{[](memfiles& f) { f.addfile("logs/node1.log", logon("23:50", "Owl")); }, {"logs"}, ""},
        {[](memfiles& f) { grow(f, "logs/node1.log", "Jan 07 2025 00:05 Downloaded: late.zip\n"); },
         {"logs"}, "(D),Owl,01-07-2025,00:05,late.zip\r\n"}}},
  };
}

// Runs each night in turn and checks the transfer log after each, whole.
void runnights(const historycase& c, logformat format) {
  memfiles files;
  files.adddirectory("/bbs/logs");
  std::string expected;
  for (std::size_t n = 0; n < c.nights.size(); ++n) {
    const night& each = c.nights[n];
    each.change(files);
    const std::string before = files.contents(transferlog);
    const std::uint64_t serial = files.find(transferlog) ? files.find(transferlog)->serial : 0;
    result run = update(files, format, each.logs);
    ASSERT_EQ(run.status, 0) << c.what << ", night " << n + 1 << ": " << run.rows;
    expected += each.appended;
    EXPECT_EQ(files.contents(transferlog), expected) << c.what << ", night " << n + 1;
    if (each.appended.empty() && n > 0) {
      // Nothing new: the transfer log is the same file, byte for byte.
      EXPECT_EQ(files.contents(transferlog), before) << c.what;
      EXPECT_EQ(files.find(transferlog)->serial, serial) << c.what;
    }
    EXPECT_EQ(files.openinputs(), 0u) << c.what;
    EXPECT_EQ(files.openappendings(), 0u) << c.what;
    EXPECT_EQ(files.openoutputs(), 0u) << c.what;
  }
}

TEST(updatehistory, whatAPackageDidToItsLogsBetweenRuns) {
  for (const historycase& c : mysticcases()) runnights(c, logformat::mystic);
}

// Synchronet's daily logs: a block appended at each logoff; WWIV's, a
// session's chunks appended as its instance goes back to waiting, so a
// session open at a run goes on in the next.
TEST(updatehistory, dailyLogsThatGrowAndSessionsThatGoOn) {
  auto sbbs = [](const std::string& time, const std::string& user, const std::string& file) {
    return "@  " + time + "  Mon Jan 06 2025            Node   1\r\n++ (0012)  " + user +
           "                 Logon 4711 - 1\r\nD- downloaded " + file +
           " (1 bytes) from Main\r\n@- 11:59p  T: 1\r\n\r\n";
  };
  const historycase synchronet = {
      "a Synchronet daily log that grows",
      {{[&](memfiles& f) { f.addfile("logs/010625.log", sbbs("09:14a", "Joe", "a.zip")); }, {"logs"},
        line("Joe", "09:14", "a.zip")},
       {[&](memfiles& f) { grow(f, "logs/010625.log", sbbs("10:00a", "Mary", "b.zip")); }, {"logs"},
        line("Mary", "10:00", "b.zip")},
       {[&](memfiles& f) {
          f.addfile("logs/010725.log", "@  12:10a  Tue Jan 07 2025            Node   1\r\n"
                                       "++ (0012)  Owl                  Logon 4711 - 1\r\n"
                                       "D- downloaded c.zip (1 bytes) from Main\r\n");
        },
        {"logs"}, "(D),Owl,01-07-2025,00:10,c.zip\r\n"}}};
  runnights(synchronet, logformat::synchronet);

  const std::string wwivlogon = "\r\n4711: Joe #12 23:50:00 01/06/2025   TELNET - 1 (1)\r\n\r\n";
  const historycase wwiv = {
      "a WWIV session whose tail comes in the next run",
      {{[&](memfiles& f) { f.addfile("gfiles/250106.log", wwivlogon + "   Downloaded 'a.zip'.\r\n"); },
        {"gfiles"}, "(D),Joe,01-06-2025,23:50,a.zip\r\n"},
       {[&](memfiles& f) {
          grow(f, "gfiles/250106.log",
               "   Downloaded 'b.zip'.\r\n   Joe #12 hung up.\r\n\r\n  Logged Off At 00:10:00\r\n");
        },
        {"gfiles"}, "(D),Joe,01-06-2025,23:50,b.zip\r\n"}}};
  runnights(wwiv, logformat::wwiv);
}

// A daily log two days old no longer grows: a last line without its line
// end is counted as not understood, once, and what its reader holds is
// settled.
TEST(updatehistory, aDailyLogThatNoLongerGrowsCountsItsUnendedLastLine) {
  memfiles files;
  files.addfile("logs/010625.log",
                "@  09:14a  Mon Jan 06 2025            Node   1\r\n"
                "++ (0012)  Joe                        Logon 4711 - 1\r\n"
                "D- downloaded a.zip (1 bytes) from Main\r\nD- downlo");
  const std::string once = "(D),Joe,01-06-2025,09:14,a.zip\r\n";
  result run = update(files, logformat::synchronet, {"logs"}, {2025, 1, 7});
  EXPECT_EQ(run.rows, "Written 1 download and 0 uploads from 1 log; 0 lines not understood\n");
  run = update(files, logformat::synchronet, {"logs"}, {2025, 1, 8});
  EXPECT_EQ(run.rows,
            "Written 0 downloads and 0 uploads from 1 log; 1 line not understood\n" +
                hostform("  \"logs\\010625.log\" line 4: a last line without its line end\n"));
  run = update(files, logformat::synchronet, {"logs"}, {2025, 1, 9});
  EXPECT_EQ(run.rows, "Written 0 downloads and 0 uploads from 1 log; 0 lines not understood\n");
  EXPECT_EQ(files.contents(transferlog), once);
}

// Nights of logs that grow, rotate by renaming and by copying, hold a line
// being written and lose a rotated copy, after a transfer log an --out job
// wrote.
std::vector<night> everything() {
  const std::string ann = logon("08:00", "Ann") + download("08:01", "x.zip");
  return {
      {[ann](memfiles& f) {
         f.addfile("download.txt", line("Old", "07:00", "old.zip"));
         f.addfile("logs/node1.log", logon("07:00", "Old") + download("07:00", "old.zip") + joe);
         f.addfile("logs/node2.log", ann);
       },
       {"logs"}, line("Ann", "08:01", "x.zip") + joeline},
      {[](memfiles& f) {
         grow(f, "logs/node1.log", download("09:30", "b.zip"));
         grow(f, "logs/node2.log", download("09:31", "y.zip"));
         rename(f, "logs/node2.log", "logs/node2.log.1");
         f.addfile("logs/node2.log", logon("10:00", "Mary") + download("10:05", "c.zip"));
       },
       {"logs"}, line("Joe", "09:30", "b.zip") + line("Ann", "09:31", "y.zip") + line("Mary", "10:05", "c.zip")},
      {[](memfiles& f) {
         grow(f, "logs/node1.log", download("11:00", "d.zip") + download("11:00", "d.zip"));
         copy(f, "logs/node1.log", "logs/node1.log.1");
         truncate(f, "logs/node1.log");
         grow(f, "logs/node1.log", logon("12:00", "Zed") + "Jan 06 2025 12:01 Downloaded: e.");
       },
       {"logs"}, line("Joe", "11:00", "d.zip") + line("Joe", "11:00", "d.zip")},
      {[](memfiles& f) {
         grow(f, "logs/node1.log", "zip\n");
         f.nodes.erase(f.absolute("logs/node2.log.1"));
       },
       {"logs"}, line("Zed", "12:01", "e.zip")},
  };
}

// Lays the nights out up to the one before last, each run whole.
void nightsbefore(memfiles& files, const std::vector<night>& nights, std::size_t last) {
  files.adddirectory("/bbs/logs");
  for (std::size_t n = 0; n < last; ++n) {
    nights[n].change(files);
    ASSERT_EQ(update(files, logformat::mystic, nights[n].logs).status, 0) << "night " << n + 1;
  }
}

// A run killed at any change it makes to the files (an append, torn half
// way; a cut; a sync; the state written or put in place): the next run
// leaves every transfer in the transfer log exactly once, and so do the
// nights after it.
TEST(updatehistory, aRunKilledAtAnyChangeLeavesEveryTransferOnceAfterTheNext) {
  const std::vector<night> nights = everything();
  std::string whole = line("Old", "07:00", "old.zip");
  for (const night& each : nights) whole += each.appended;
  for (std::size_t n = 0; n < nights.size(); ++n) {
    std::string expected = line("Old", "07:00", "old.zip");
    for (std::size_t m = 0; m <= n; ++m) expected += nights[m].appended;
    for (std::size_t kill = 1;; ++kill) {
      SCOPED_TRACE("night " + std::to_string(n + 1) + ", killed at change " + std::to_string(kill));
      memfiles files;
      nightsbefore(files, nights, n);
      nights[n].change(files);
      files.steps = 0;
      files.killat = kill;
      bool killed = false;
      try {
        update(files, logformat::mystic, nights[n].logs);
      } catch (const memkilled&) {
        killed = true;
      }
      files.killat = nofault;
      files.killed = false;
      result again = update(files, logformat::mystic, nights[n].logs);
      ASSERT_EQ(again.status, 0) << again.rows;
      EXPECT_EQ(files.contents(transferlog), expected);
      for (std::size_t m = n + 1; m < nights.size(); ++m) {
        nights[m].change(files);
        ASSERT_EQ(update(files, logformat::mystic, nights[m].logs).status, 0);
      }
      EXPECT_EQ(files.contents(transferlog), whole);
      if (!killed) break;  // the run made fewer changes than that
      ASSERT_LT(kill, 100u);
    }
  }
}

// A transfer log an --out job wrote, without a state, is taken over: the
// transfers up to its last line's date and time count as written; one of
// no lines takes every transfer; one whose last line lacks its line end
// gets one before the first line appended.
TEST(updatehistory, aTransferLogWithoutStateIsTakenOverNotDoubled) {
  const std::string log = joe + download("09:30", "b.zip") + download("09:40", "c.zip");
  struct takeovercase {
    const char* what;
    std::string old;
    std::string after;
    std::string rows;
  } cases[] = {
      {"written by --out up to b.zip", joeline + line("Joe", "09:30", "b.zip"),
       joeline + line("Joe", "09:30", "b.zip") + line("Joe", "09:40", "c.zip"),
       "Taking over \"download.txt\": its transfers up to 01-06-2025 09:30 count as written\n"
       "Written 1 download and 0 uploads from 1 log; 0 lines not understood\n"},
      {"empty", "", joeline + line("Joe", "09:30", "b.zip") + line("Joe", "09:40", "c.zip"),
       "Written 3 downloads and 0 uploads from 1 log; 0 lines not understood\n"},
      {"its last line without its end, empty lines after others", "\r\n" + joeline + "\r\n" + line("Joe", "09:30", "b.zip").substr(0, 30),
       "\r\n" + joeline + "\r\n" + line("Joe", "09:30", "b.zip") + line("Joe", "09:40", "c.zip"),
       "Taking over \"download.txt\": its transfers up to 01-06-2025 09:30 count as written\n"
       "Written 1 download and 0 uploads from 1 log; 0 lines not understood\n"},
  };
  for (const takeovercase& c : cases) {
    memfiles files;
    files.addfile("logs/node1.log", log);
    files.addfile("download.txt", c.old);
    result run = update(files, logformat::mystic, {"logs"});
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(run.rows, c.rows) << c.what;
    EXPECT_EQ(files.contents(transferlog), c.after) << c.what;
    // And on from there as any other.
    grow(files, "logs/node1.log", download("09:50", "d.zip"));
    EXPECT_EQ(update(files, logformat::mystic, {"logs"}).status, 0);
    EXPECT_EQ(files.contents(transferlog), c.after + line("Joe", "09:50", "d.zip")) << c.what;
  }
}

// What stops a run: the transfer log and its state are left as they were.
TEST(updatehistory, aRunThatCannotGoOnChangesNothing) {
  const std::string committed = joeline;
  struct stopcase {
    const char* what;
    std::function<void(memfiles&)> change;
    std::string rows;
  } cases[] = {
      {"a transfer log whose last line is no transfer line",
       [](memfiles& f) {
         f.nodes.erase(f.absolute("download.txt.state"));
         grow(f, "download.txt", "(L),SYSOP,01-06-2025 08:00,0,LOGON\r\n");
       },
       "Error reading transfer log\n"
       "  \"download.txt\": its last line is no transfer line, so it cannot be taken over\n"},
      {"a transfer log shorter than its state says",
       [](memfiles& f) { f.addfile("download.txt", "(D),Joe"); },
       "Transfer log not as its state left it\n  \"download.txt\": 7 bytes, its state says 32\n"},
      {"a transfer log of other bytes",
       [](memfiles& f) { f.addfile("download.txt", line("Eve", "09:20", "a.zip") + "more\r\n"); },
       "Transfer log not as its state left it\n"
       "  \"download.txt\": its bytes before 32 are not those its state recorded\n"},
      {"a state of no state's form",
       [](memfiles& f) { f.addfile("download.txt.state", "(D),Joe,01-06-2025,09:20,a.zip\r\n"); },
       "Error reading state file\n  \"download.txt.state\": not boardlog's state\n"},
      {"a state with a line wrong",
       [](memfiles& f) {
         std::string state = f.contents("download.txt.state");
         f.addfile("download.txt.state", state.replace(state.find("\nread ") + 1, 5, "raed "));
       },
       "Error reading state file\n  \"download.txt.state\": line 8: not understood\n"},
      {"a log that cannot be opened",
       [](memfiles& f) { f.refusepath = f.absolute("logs/node1.log"); },
       hostform("Error opening log\n  \"logs\\node1.log\": Permission denied\n")},
      {"a transfer log that cannot be written",
       [](memfiles& f) {
         f.failwritepath = transferlog;
         f.failwriteat = 10;
       },
       "Error writing transfer log\n  \"download.txt\": No space left on device\n"},
      {"a state that cannot be put in place",
       [](memfiles& f) {
         f.failwritepath = statefile;
         f.failcommit = true;
       },
       "Error writing state file\n  \"download.txt.state\": No space left on device\n"},
  };
  for (const stopcase& c : cases) {
    memfiles files;
    files.addfile("logs/node1.log", joe);
    ASSERT_EQ(update(files, logformat::mystic, {"logs"}).status, 0);
    grow(files, "logs/node1.log", download("09:30", "b.zip"));
    c.change(files);
    const std::string before = files.contents(transferlog);
    const std::string state = files.contents(statefile);
    result run = update(files, logformat::mystic, {"logs"});
    EXPECT_EQ(run.status, 255) << c.what;
    EXPECT_EQ(run.rows, c.rows) << c.what;
    EXPECT_EQ(files.contents(transferlog), before) << c.what;
    EXPECT_EQ(files.contents(statefile), state) << c.what;
    EXPECT_EQ(files.openappendings() + files.openinputs() + files.openoutputs(), 0u) << c.what;
  }
}

// What a killed run appended and did not commit is cut away, even by a
// run with nothing new; one that waits for another says so.
TEST(updatehistory, aKilledRunsTailIsCutAndARunWaitsItsTurn) {
  memfiles files;
  files.addfile("logs/node1.log", joe);
  ASSERT_EQ(update(files, logformat::mystic, {"logs"}).status, 0);
  grow(files, transferlog, "(D),Joe,01-06-2025,09:3");
  files.lockheldbyanother = true;
  result run = update(files, logformat::mystic, {"logs"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.rows,
            "Waiting for another run to finish with the transfer log.\n"
            "Written 0 downloads and 0 uploads from 1 log; 0 lines not understood\n");
  EXPECT_EQ(files.contents(transferlog), joeline);
  EXPECT_EQ(files.locks, 0);
  EXPECT_EQ(files.sweeps, 2);  // what killed runs left staged is swept each run
}

// With --since, the transfers before that day count as taken: no later
// run writes them.
TEST(updatehistory, transfersBeforeSinceCountAsTaken) {
  memfiles files;
  files.addfile("logs/node1.log", joe + "Jan 07 2025 10:00 Downloaded: new.zip\n");
  ASSERT_EQ(update(files, logformat::mystic, {"logs"}, {2025, 1, 7}, logday{2025, 1, 7}).status, 0);
  const std::string newline = "(D),Joe,01-07-2025,10:00,new.zip\r\n";
  EXPECT_EQ(files.contents(transferlog), newline);
  grow(files, "logs/node1.log", "Jan 07 2025 11:00 Downloaded: later.zip\n");
  ASSERT_EQ(update(files, logformat::mystic, {"logs"}).status, 0);
  EXPECT_EQ(files.contents(transferlog), newline + "(D),Joe,01-07-2025,11:00,later.zip\r\n");
}

// A log no run has found for a quarter of a year is forgotten; one gone
// for less is kept, so it is known again when it comes back.
TEST(updatehistory, aLogGoneForLongIsForgotten) {
  memfiles files;
  files.addfile("logs/node1.log", joe);
  files.addfile("logs/node2.log", logon("09:00", "Ann") + download("09:01", "x.zip"));
  ASSERT_EQ(update(files, logformat::mystic, {"logs"}, {2025, 1, 7}).status, 0);
  auto logsknown = [&] {
    historystate state;
    std::string error;
    EXPECT_TRUE(readhistorystate(files.contents(statefile), state, error)) << error;
    std::vector<std::string> paths;
    for (const historylog& log : state.logs) paths.push_back(log.path);
    return paths;
  };
  // Found in the directory, each is named by its path there; given by its
  // own path, by that.
  const std::string node2 = hostform("logs\\node2.log");
  EXPECT_EQ(logsknown(), (std::vector<std::string>{hostform("logs\\node1.log"), node2}));
  ASSERT_EQ(update(files, logformat::mystic, {"logs/node1.log"}, {2025, 4, 7}).status, 0);
  EXPECT_EQ(logsknown(), (std::vector<std::string>{"logs/node1.log", node2}));
  ASSERT_EQ(update(files, logformat::mystic, {"logs/node1.log"}, {2025, 4, 8}).status, 0);
  EXPECT_EQ(logsknown(), (std::vector<std::string>{"logs/node1.log"}));
}

// A log the BBS writes on while the run reads it: what the run read is
// known again by the next, which appends only what came after.
TEST(updatehistory, aLogThatGrowsWhileTheRunReadsIt) {
  memfiles files;
  files.addfile("logs/node1.log", joe);
  int reads = 0;
  files.onread = [&](const std::string& path) {
    if (path == files.absolute("logs/node1.log") && ++reads == 2)
      grow(files, "logs/node1.log", download("09:30", "b.zip"));
  };
  ASSERT_EQ(update(files, logformat::mystic, {"logs"}).status, 0);
  files.onread = nullptr;
  const std::string first = files.contents(transferlog);
  EXPECT_TRUE(first == joeline || first == joeline + line("Joe", "09:30", "b.zip")) << first;
  grow(files, "logs/node1.log", download("09:40", "c.zip"));
  ASSERT_EQ(update(files, logformat::mystic, {"logs"}).status, 0);
  EXPECT_EQ(files.contents(transferlog),
            joeline + line("Joe", "09:30", "b.zip") + line("Joe", "09:40", "c.zip"));
}

}  // namespace
