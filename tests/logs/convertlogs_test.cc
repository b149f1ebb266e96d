/*
 * Runs convertlogs over logs held in an in-memory file system and compares the transfer-log bytes
 * and the stderr rows as whole strings, so a change of order, count or wording shows. Tests lay
 * out files under /bbs, call convert() with names relative to it and check what it gathered.
 * Faults come from settings of the file system, such as refusepath and failreadpath, which have to
 * be set before the run. Several tests repeat a run on different thread counts, which must not
 * change the result, and many check that no input stays open.
 */
#include "logs/convertlogs.h"
#include "logs/nodelogs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/fakeconsole.h"
#include "support/memfiles.h"
#include "support/scratch.h"

namespace {

struct conversion {
  int status = -1;
  std::string out;   // the transfer-log bytes
  std::string rows;  // every row on stderr
};

// Rows given during the run, such as warnings, come before the summary rows, and a failed run has
// no summary, since it is added only for status 0. Tests that compare the rows whole depend on
// both.
conversion convert(memfiles& files, logformat format, std::vector<std::string> logs,
                   std::optional<logday> since = std::nullopt, unsigned threads = 0) {
  conversion result;
  fakeconsole rows;
  convertsettings settings{format, std::move(logs), since, threads};
  convertcounts counts;
  // Accepts every piece and joins the pieces in the order they arrive, so the output does not
  // depend on how the converter divides it, and no write fails here.
  transferwriter write = [&](std::string_view bytes, std::string&) {
    result.out += bytes;
    return true;
  };
  result.status = convertlogs(settings, files, rows, nullptr, write, counts);
  if (result.status == 0)
    for (const std::string& row : summaryrows(counts)) rows.errorrow(row);
  result.rows = rows.errors;
  return result;
}

// One Synchronet session: a header line, a logon line, the caller's lines, a logoff line and a
// blank one. The lines passed must carry their own CRLF. The first of them is the third line of
// the block, which the line numbers in expected rows count on.
std::string block(const std::string& header, const std::string& alias, const std::string& lines) {
  return "@  " + header + "            Node   1\r\n++ (0012)  " + alias +
         "                 Logon 4711 - 1\r\n" + lines + "@- 11:59p  T: 1\r\n\r\n";
}

TEST(convertlogs, ordersSynchronetSessionsByTheirHeadersAcrossDays) {
  // Read on one thread, or ahead on several: the same lines and rows.
  for (unsigned threads : {1u, 2u, 8u}) {
  SCOPED_TRACE(threads);
  memfiles files;
  // The daily log of 7 Jan holds the session that began before midnight
  // and ended after it, and logs are named for the day their blocks ended:
  // the shell's order of the names puts 2025 before 2024.
  files.addfile("/bbs/logs/010725.log",
                block("12:10a  Tue Jan 07 2025", "Early", "D- downloaded b.zip (1 bytes) from X\r\n") +
                    block("11:50p  Mon Jan 06 2025", "Night Owl",
                          "D- downloaded a.zip (1 bytes) from X\r\n"
                          "U+ uploaded c.zip (1 bytes) to X\r\n"));
  files.addfile("/bbs/logs/010625.log",
                block("09:14a  Mon Jan 06 2025", "Joe Caller", "D- downloaded first.zip (1 bytes) from X\r\n"));
  files.addfile("/bbs/logs/123124.log",
                block("10:00p  Tue Dec 31 2024", "Old", "D- downloaded old.zip (1 bytes) from X\r\n"));
  // Neither name is six digits and .log: one is no log name and the other has seven digits. Both
  // are passed over, which is why the summary says 3 logs and not 5.
  files.addfile("/bbs/logs/notes.txt", "D- downloaded no.zip (1 bytes) from X\r\n");
  files.addfile("/bbs/logs/1231245.log", "");
  conversion run = convert(files, logformat::synchronet, {"logs"}, std::nullopt, threads);
  EXPECT_EQ(run.status, 0);
  // A transfer line has no time of its own, so both of Night Owl's carry the header's 11:50p as
  // 23:50, and 12:10a becomes 00:10. Night Owl's block stands second in its log but comes out
  // before Early's, because the header's date and time decide.
  EXPECT_EQ(run.out,
            "(D),Old,12-31-2024,22:00,old.zip\r\n"
            "(D),Joe Caller,01-06-2025,09:14,first.zip\r\n"
            "(D),Night Owl,01-06-2025,23:50,a.zip\r\n"
            "(U),Night Owl,01-06-2025,23:50,c.zip\r\n"
            "(D),Early,01-07-2025,00:10,b.zip\r\n");
  EXPECT_EQ(run.rows, "Written 4 downloads and 1 upload from 3 logs; 0 lines not understood\n");
  EXPECT_EQ(files.openinputs(), 0u);
  }
}

TEST(convertlogs, mergesMysticNodesByStampKeepingEachNodesOrder) {
  memfiles files;
  files.addfile("/bbs/mystic/node1.log",
                "Jan 06 2013 09:14 Joe Caller logged in\n"
                "Jan 06 2013 09:20 Downloaded: ONE.ZIP\n"
                "Jan 06 2013 09:30 Download: THREE.ZIP\n"
                "Jan 06 2013 09:30 Download: FOUR.ZIP\n");
  files.addfile("/bbs/mystic/node2.log",
                "Jan 06 2013 09:00 Mary logged in\n"
                "Jan 06 2013 09:25 Uploaded: TWO.ZIP to Main\n"
                "Jan 06 2013 09:30 Downloaded: FIVE.ZIP\n");
  // This log is taken along with the node logs although its stamps have another form, with a year
  // of two digits: 01/05/13 becomes 01-05-2013, a day before the rest.
  files.addfile("/bbs/mystic/sysop.1",
                "01/05/13 23:00 Old Timer logged in\n01/05/13 23:01 Downloaded: ZERO.ZIP\n");
  files.addfile("/bbs/mystic/node10.log", "");
  files.addfile("/bbs/mystic/mystic.log", "Jan 01 2013 00:00 Downloaded: NO.ZIP\n");
  conversion run = convert(files, logformat::mystic, {"mystic"});
  EXPECT_EQ(run.status, 0);
  // Three transfers share 09:30. Node 1's two come first in their own order, then node 2's: equal
  // stamps go by log, and the order within a log stays.
  EXPECT_EQ(run.out,
            "(D),Old Timer,01-05-2013,23:01,ZERO.ZIP\r\n"
            "(D),Joe Caller,01-06-2013,09:20,ONE.ZIP\r\n"
            "(U),Mary,01-06-2013,09:25,TWO.ZIP\r\n"
            "(D),Joe Caller,01-06-2013,09:30,THREE.ZIP\r\n"
            "(D),Joe Caller,01-06-2013,09:30,FOUR.ZIP\r\n"
            "(D),Mary,01-06-2013,09:30,FIVE.ZIP\r\n");
  EXPECT_EQ(run.rows, "Written 5 downloads and 1 upload from 4 logs; 0 lines not understood\n");
}

TEST(convertlogs, readsWwivDailyLogsInDayOrder) {
  memfiles files;
  files.addfile("/bbs/gfiles/250107.log",
                "4712: MARY #7 00:01:59 01/07/2025   Local - 1 (1)\r\n"
                "   Downloaded 'two.zip'.\r\n\r\n");
  files.addfile("/bbs/gfiles/250106.log",
                "4711: JOE #12 23:14:02 01/06/2025   TELNET - 1 (1)\r\n"
                "   + 'one.zip' uploaded on General Files (3400 cps)\r\n\r\n");
  // Names here are two digits each of year, month and day, so 251306 would be month 13 and is no
  // daily log. The summary counts 2.
  files.addfile("/bbs/gfiles/251306.log", "");
  conversion run = convert(files, logformat::wwiv, {"gfiles"});
  EXPECT_EQ(run.out,
            "(U),JOE,01-06-2025,23:14,one.zip\r\n"
            "(D),MARY,01-07-2025,00:01,two.zip\r\n");
  EXPECT_EQ(run.rows, "Written 1 download and 1 upload from 2 logs; 0 lines not understood\n");
}

TEST(convertlogs, showsTheFirstLinesNotUnderstoodWithTheirLogAndLine) {
  memfiles files;
  std::string lines;
  // The comma separates the fields of a transfer line, so a name holding one is not written but
  // counted as not understood. Twelve such lines are more than the rows shown below.
  for (int i = 0; i < 12; ++i) lines += "D- downloaded x" + std::to_string(i) + ",y.zip (1 bytes) from X\r\n";
  files.addfile("/bbs/a\"b/010625.log",
                "D- downloaded early.zip (1 bytes) from X\r\n" +
                    block("09:14a  Mon Jan 06 2025", "Joe", lines + "D- downloaded ok.zip (1 bytes) from X\r\n") +
                    std::string(5000, 'j') + "\r\n");
  conversion run = convert(files, logformat::synchronet, {"a\"b/010625.log"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "(D),Joe,01-06-2025,09:14,ok.zip\r\n");
  std::string expected = "Written 1 download and 0 uploads from 1 log; 14 lines not understood\n"
                         "  \"a\\x22b/010625.log\" line 1: a transfer without a session header before it\n";
  for (int i = 0; i < 9; ++i)
    expected += "  \"a\\x22b/010625.log\" line " + std::to_string(i + 4) + ": a comma in the file name\n";
  expected += "  and 4 more\n";
  EXPECT_EQ(run.rows, expected);
}

TEST(convertlogs, leavesOutTransfersBeforeSinceAndDailyLogsNamedForEarlierDaysUnopened) {
  memfiles files;
  files.addfile("/bbs/logs/010525.log", "junk that would be read\r\n");
  files.refusepath = "/bbs/logs/010525.log";  // opening it would fail the run
  // This log is named for the day asked for, yet its first session began at 23:50 the day before,
  // so sessions are weighed one by one. The bound is inclusive: 12:00a on 6 January is 00:00 and
  // stays.
  files.addfile("/bbs/logs/010625.log",
                block("11:50p  Sun Jan 05 2025", "Owl", "D- downloaded before.zip (1 bytes) from X\r\n") +
                    block("12:00a  Mon Jan 06 2025", "Joe", "D- downloaded on.zip (1 bytes) from X\r\n"));
  conversion run = convert(files, logformat::synchronet, {"logs"}, logday{2025, 1, 6});
  EXPECT_EQ(run.status, 0) << run.rows;
  EXPECT_EQ(run.out, "(D),Joe,01-06-2025,00:00,on.zip\r\n");
  EXPECT_EQ(files.opens, 2u);  // the kept log, tried first and then read
  EXPECT_EQ(run.rows, "Written 1 download and 0 uploads from 1 log; 0 lines not understood\n");
}

TEST(convertlogs, writesNothingWhenALogCannotBeFoundOrOpened) {
  struct failcase {
    const char* what;
    std::vector<std::string> logs;
    std::string rows;
  };
  // The first log of each case is good and has a transfer, so empty output shows that a failure in
  // the second is found before anything is written.
  const failcase cases[] = {
      {"a missing log", {"logs/010625.log", "logs/nothere.log"},
       "Error opening log\n  \"logs/nothere.log\": No such file or directory\n"},
      {"a FIFO", {"logs/010625.log", "fifo"}, "Error opening log\n  \"fifo\": Not a regular file\n"},
      {"a log that may not be read", {"logs/010625.log", "logs/010725.log"},
       "Error opening log\n  \"logs/010725.log\": Permission denied\n"},
      {"a directory without the package's logs", {"logs/010625.log", "empty"},
       "Error finding logs\n  \"empty\": no MMDDYY.log in the directory\n"},
      {"a directory that may not be read", {"logs/010625.log", "secret"},
       "Error reading log directory\n  \"secret\": Permission denied\n"},
  };
  for (const failcase& c : cases) {
    memfiles files;
    files.addfile("/bbs/logs/010625.log",
                  block("09:14a  Mon Jan 06 2025", "Joe", "D- downloaded a.zip (1 bytes) from X\r\n"));
    files.addfile("/bbs/logs/010725.log", "");
    files.addother("/bbs/fifo");
    files.adddirectory("/bbs/empty");
    files.addfile("/bbs/empty/readme.txt", "");
    files.adddirectory("/bbs/secret");
    files.refusepath = c.logs[1] == "secret" ? "/bbs/secret" : "/bbs/logs/010725.log";
    conversion run = convert(files, logformat::synchronet, c.logs);
    EXPECT_EQ(run.status, 255) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.rows, c.rows) << c.what;
    EXPECT_EQ(files.openinputs(), 0u) << c.what;
  }
}

TEST(convertlogs, aReadErrorInALogReadAheadStopsAtThatLog) {
  for (unsigned threads : {1u, 4u}) {
    memfiles files;
    for (int day = 1; day <= 20; ++day) {
      // Adding 100 and dropping the first digit pads to two digits: day 7 gives 107 and then 07,
      // day 12 gives 112 and then 12.
      std::string dd = std::to_string(100 + day).substr(1);
      files.addfile("/bbs/logs/01" + dd + "25.log",
                    block("09:14a  Mon Jan " + dd + " 2025", "Joe", "D- downloaded a.zip (1 bytes) from X\r\n"));
    }
    // The twelfth of 20 logs fails ten bytes in. On four threads later logs may already be open by
    // then, so the single error row and the count of open inputs show that they are closed and add
    // nothing.
    files.failreadpath = "/bbs/logs/011225.log";
    files.failreadat = 10;
    conversion run = convert(files, logformat::synchronet, {"logs"}, std::nullopt, threads);
    EXPECT_EQ(run.status, 255) << threads;
    // The log's name as the run put it together, with the host's separator.
    EXPECT_EQ(run.rows, hostform("Error reading log\n  \"logs\\011225.log\": Input/output error\n"))
        << threads;
    EXPECT_EQ(files.openinputs(), 0u) << threads;
  }
}

TEST(convertlogs, stopsOnAReadErrorPartWay) {
  for (logformat format : {logformat::synchronet, logformat::mystic}) {
    memfiles files;
    // The line is longer than the point of failure: the error comes at byte 1000, before any line
    // is complete, so the run must report the read error and not judge the shape of the text.
    files.addfile("/bbs/010625.log", std::string(300000, 'x') + "\n");
    files.addfile("/bbs/node1.log", std::string(300000, 'x') + "\n");
    files.failreadpath = format == logformat::mystic ? "/bbs/node1.log" : "/bbs/010625.log";
    files.failreadat = 1000;
    conversion run =
        convert(files, format, {format == logformat::mystic ? "node1.log" : "010625.log"});
    EXPECT_EQ(run.status, 255);
    std::string name = format == logformat::mystic ? "node1.log" : "010625.log";
    EXPECT_EQ(run.rows, "Error reading log\n  \"" + name + "\": Input/output error\n");
    EXPECT_EQ(files.openinputs(), 0u);
  }
}

}  // namespace

namespace {

TEST(convertlogs, readsEachFileOnceWhateverNamesItAndSaysSo) {
  for (logformat format : {logformat::synchronet, logformat::mystic}) {
    SCOPED_TRACE(static_cast<int>(format));
    bool daily = format == logformat::synchronet;
    std::string name = daily ? "010625.log" : "node1.log";
    memfiles files;
    files.addfile("/bbs/logs/" + name,
                  daily ? block("09:14a  Mon Jan 06 2025", "Joe", "D- downloaded a.zip (1 bytes) from X\r\n")
                        : "Jan 06 2025 09:14 Joe logged in\nJan 06 2025 09:15 Downloaded: a.zip\n");
    files.addlink("/bbs/today.log", "logs/" + name);
    files.addlink("/bbs/again", "logs");
    // Five names lead to one file: its path, a link to it, the path with a dot, its directory and
    // a link to that directory. The first is read, and each later one gives a warning in the order
    // of the arguments.
    conversion run = convert(files, format, {"logs/" + name, "today.log", "./logs/" + name, "logs", "again"});
    EXPECT_EQ(run.status, 0) << run.rows;
    EXPECT_EQ(run.out, daily ? "(D),Joe,01-06-2025,09:14,a.zip\r\n" : "(D),Joe,01-06-2025,09:15,a.zip\r\n");
    // Names given are shown as typed, while names found in a directory are joined with the host's
    // separator; that is why only the latter have a backslash here for hostform.
    EXPECT_EQ(run.rows, hostform("Warning: log given twice, read once: \"today.log\"\n"
                                 "Warning: log given twice, read once: \"./logs/" + name + "\"\n"
                                 "Warning: log given twice, read once: \"logs\\" + name + "\"\n"
                                 "Warning: log given twice, read once: \"again\\" + name + "\"\n"
                                 "Written 1 download and 0 uploads from 1 log; 0 lines not understood\n"));
    EXPECT_EQ(files.openinputs(), 0u);
  }
}

TEST(convertlogs, aFileSystemThatTellsNoIdentityReadsEveryNameGiven) {
  memfiles files;
  files.noidentities = true;
  files.addfile("/bbs/010625.log",
                block("09:14a  Mon Jan 06 2025", "Joe", "D- downloaded a.zip (1 bytes) from X\r\n"));
  // Without an identity the two spellings cannot be known as one file, so the transfer comes out
  // twice rather than a log being left out.
  conversion run = convert(files, logformat::synchronet, {"010625.log", "./010625.log"});
  EXPECT_EQ(run.out, "(D),Joe,01-06-2025,09:14,a.zip\r\n(D),Joe,01-06-2025,09:14,a.zip\r\n");
}

TEST(convertlogs, readsLogsInTheOrderOfTheirOwnDatesWhateverTheArgumentsOrder) {
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    memfiles files;
    // Named for their days, or not: then the first session's day is theirs.
    files.addfile("/bbs/a/030125.log",
                  block("09:00a  Sat Mar 01 2025", "March", "D- downloaded m.zip (1 bytes) from X\r\n"));
    files.addfile("/bbs/b/today.log",
                  "L! junk\r\n" + block("09:00a  Sat May 10 2025", "May", "D- downloaded y.zip (1 bytes) from X\r\n"));
    files.addfile("/bbs/c/saved.txt",
                  block("09:00a  Wed Jan 01 2025", "January", "D- downloaded j.zip (1 bytes) from X\r\n"));
    // A log with no session has no date to order it by; it must neither fail the run nor upset the
    // order of the others.
    files.addfile("/bbs/d/empty.log", "\r\n");
    files.addfile("/bbs/gfiles/250510.log",
                  "\r\n4712: MAY #7 10:00:00 05/10/2025   TELNET - 1 (1)\r\n\r\n   Downloaded 'y.zip'.\r\n");
    // The line about the start has a time but no date, so the day comes from the first session, 2
    // January, and this log goes before the one named 250510.
    files.addfile("/bbs/gfiles/old.log",
                  "\r\nWWIV 5.7, inst 1, brought up at 09:00:00\r\n"
                  "\r\n4711: JAN #7 10:00:00 01/02/2025   TELNET - 1 (1)\r\n\r\n   Downloaded 'j.zip'.\r\n");
    conversion run = convert(files, logformat::synchronet,
                             {"b/today.log", "a/030125.log", "d/empty.log", "c/saved.txt"},
                             std::nullopt, threads);
    EXPECT_EQ(run.status, 0) << run.rows;
    EXPECT_EQ(run.out,
              "(D),January,01-01-2025,09:00,j.zip\r\n"
              "(D),March,03-01-2025,09:00,m.zip\r\n"
              "(D),May,05-10-2025,09:00,y.zip\r\n");
    run = convert(files, logformat::wwiv, {"gfiles/250510.log", "gfiles/old.log"}, std::nullopt,
                  threads);
    EXPECT_EQ(run.out, "(D),JAN,01-02-2025,10:00,j.zip\r\n(D),MAY,05-10-2025,10:00,y.zip\r\n");
    EXPECT_EQ(files.openinputs(), 0u);
  }
}

TEST(convertlogs, aLogOfNoShapeThePackageWritesIsAnErrorNamingIt) {
  struct unknowncase {
    const char* what;
    logformat format;
    std::string name;
    std::string log;
  };
  const unknowncase cases[] = {
      {"a Mystic stamp boardlog does not know, with transfer texts", logformat::mystic, "node1.log",
       "2025-05-10T20:14:42 joe logged in\n2025-05-10T20:15:00 Downloaded: GAME.ZIP\n"},
      {"a WWIV log read as Synchronet's", logformat::synchronet, "010625.log",
       "\r\n4711: Joe #1 09:14:02 01/06/2025   TELNET - 1 (1)\r\n\r\n   Downloaded 'a.zip'.\r\n"},
      {"a Synchronet log read as WWIV's", logformat::wwiv, "250106.log",
       block("09:14a  Mon Jan 06 2025", "Joe", "D- downloaded a.zip (1 bytes) from X\r\n")},
      {"a Synchronet log read as Mystic's", logformat::mystic, "node1.log",
       block("09:14a  Mon Jan 06 2025", "Joe", "")},
  };
  // Indexed by the value of logformat, so the order here must be the enum's, and a new format
  // needs its name at the matching place.
  const char* packages[] = {"Synchronet", "Mystic", "WWIV"};
  for (const unknowncase& c : cases) {
    memfiles files;
    files.addfile("/bbs/logs/" + c.name, c.log);
    files.addfile("/bbs/logs/empty.log", "");
    // The empty log has no shape to judge and passes, though it is given first; the error names
    // the second log.
    conversion run = convert(files, c.format, {"logs/empty.log", "logs/" + c.name});
    EXPECT_EQ(run.status, 255) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.rows, "Error reading log\n  \"logs/" + c.name + "\": not a " +
                            packages[static_cast<int>(c.format)] +
                            " log, or of a version boardlog does not know\n")
        << c.what;
    EXPECT_EQ(files.openinputs(), 0u) << c.what;
  }
}

TEST(convertlogs, creditsWwivTransfersHeldForALaterLineInTimeOrder) {
  memfiles files;
  // Joe's tail, after Mary's block, is told his by his hang-up line; the
  // one no line tells is not understood.
  files.addfile("/bbs/gfiles/250106.log",
                "\r\n4711: Joe #12 09:14:02 01/06/2025   TELNET - 1 (1)\r\n\r\n"
                "   Downloaded 'one.zip'.\r\n\r\n"
                "\r\n4712: Mary #7 09:20:00 01/06/2025   TELNET - 1 (2)\r\n\r\n"
                "   Downloaded 'two.zip'.\r\n   Mary #7 hung up.\r\n\r\n  Logged Off At 09:30:00\r\n"
                "\r\n   Downloaded 'three.zip'.\r\n\r\n   Downloaded 'four.zip'.\r\n"
                "   Joe #12 hung up.\r\n\r\n  Logged Off At 09:40:00\r\n\r\n");
  conversion run = convert(files, logformat::wwiv, {"gfiles"});
  EXPECT_EQ(run.status, 0);
  // four.zip stands after Mary's session in the log but carries Joe's logon time, 09:14, so it is
  // written before her 09:20 transfer. A blank line parts three.zip from the chunk with Joe's
  // hang-up line, which leaves it without an owner.
  EXPECT_EQ(run.out,
            "(D),Joe,01-06-2025,09:14,one.zip\r\n"
            "(D),Joe,01-06-2025,09:14,four.zip\r\n"
            "(D),Mary,01-06-2025,09:20,two.zip\r\n");
  EXPECT_EQ(run.rows, hostform("Written 3 downloads and 0 uploads from 1 log; 1 line not understood\n"
                               "  \"gfiles\\250106.log\" line 14: a transfer that two sessions could own\n"));
}

}  // namespace

namespace {

TEST(convertlogs, mergesMysticNodesLongerThanAPieceOnEveryThreadCount) {
  // Two nodes taking turns by the minute, each more pieces long; the third
  // on the first's minutes comes after it on each.
  memfiles files;
  std::string one = "Jan 06 2013 00:00 Joe logged in\n", two = "Jan 06 2013 00:00 Mary logged in\n",
              three = "Jan 06 2013 00:00 Ann logged in\n", expected;
  // Minutes count from midnight of 6 January: 1505 is 1 day, 1 hour and 5 minutes, giving Jan 07
  // 2013 01:05. The month is fixed, so the minutes must stay within January. The lambda after this
  // one has to follow the same sums.
  auto stampof = [](int minute) {
    std::string hh = std::to_string(100 + minute / 60 % 24).substr(1);
    std::string mm = std::to_string(100 + minute % 60).substr(1);
    return "Jan " + std::to_string(106 + minute / 1440).substr(1) + " 2013 " + hh + ":" + mm;
  };
  auto logged = [](int minute) {
    std::string hh = std::to_string(100 + minute / 60 % 24).substr(1);
    std::string mm = std::to_string(100 + minute % 60).substr(1);
    return "01-" + std::to_string(106 + minute / 1440).substr(1) + "-2013," + hh + ":" + mm;
  };
  for (int i = 0; i < 2 * static_cast<int>(piecetransfers) + 100; ++i) {
    int minute = 2 * i;
    one += stampof(minute) + " Downloaded: a" + std::to_string(i) + ".zip\n";
    two += stampof(minute + 1) + " Downloaded: b" + std::to_string(i) + ".zip\n";
    expected += "(D),Joe," + logged(minute) + ",a" + std::to_string(i) + ".zip\r\n";
    if (i % 1000 == 0) {
      three += stampof(minute) + " Uploaded: c" + std::to_string(i) + ".zip to Main\n";
      expected += "(U),Ann," + logged(minute) + ",c" + std::to_string(i) + ".zip\r\n";
    }
    expected += "(D),Mary," + logged(minute + 1) + ",b" + std::to_string(i) + ".zip\r\n";
  }
  files.addfile("/bbs/mystic/node1.log", one);
  files.addfile("/bbs/mystic/node2.log", two);
  files.addfile("/bbs/mystic/node3.log", three + "Jan 06 2013 00:00 Downloaded: x,y.zip\n");
  for (unsigned threads : {1u, 2u, 4u}) {
    conversion run = convert(files, logformat::mystic, {"mystic"}, std::nullopt, threads);
    EXPECT_EQ(run.status, 0) << threads;
    // Compares without printing either side, since a mismatch would otherwise put very long texts
    // in the report.
    EXPECT_TRUE(run.out == expected) << threads;
    EXPECT_EQ(run.rows, hostform("Written " + std::to_string(2 * (2 * piecetransfers + 100)) +
                                 " downloads and 5 uploads from 3 logs; 1 line not understood\n"
                                 "  \"mystic\\node3.log\" line 7: a comma in the file name\n"))
        << threads;
    EXPECT_EQ(files.openinputs(), 0u) << threads;
  }
}

}  // namespace
