// A log read from where an earlier reading stopped, with what its reader
// held then: the session still open goes on.
#include "logs/logpiece.h"

#include <gtest/gtest.h>

#include "support/memfiles.h"

namespace {

// Reads path from start on into log; the end of the file may be the log's.
void readfrom(memfiles& files, const std::string& path, logformat format, logstate& start,
              bool endsthere, readlog& log) {
  // The file is opened at the offset and line number in start, and readpiece moves both on, so
  // passing the same start again continues the log. The log is cleared first and holds the output
  // of this piece alone.
  logfile file;
  inputfailure failure;
  // A failed ASSERT leaves only this helper; the calling test runs on with its log unread.
  ASSERT_TRUE(openlogfile(file, files, path, failure, start.offset, start.lineno)) << failure.error;
  datecache dates;
  clearlog(log);
  readpiece(file, start, {format, std::nullopt, endsthere}, dates, log);
  // Holds for either value of endsthere: it tells that the bytes ran out, not that the log is
  // finished.
  EXPECT_TRUE(log.ended);
}

TEST(readpiece, goesOnFromWhereAReadingStoppedWithTheSessionItHeld) {
  struct split {
    logformat format;
    std::string first, rest, expected;
  };
  // The name Joe stands only in the first piece, so the expected record needs the session carried
  // over. WWIV and Synchronet records take the logon time, 23:50 on 01-06, though midnight may
  // have passed; Mystic's takes the 00:05 of its own line.
  const split cases[] = {
      {logformat::wwiv,
       "\r\n4711: Joe #12 23:50:00 01/06/2025   TELNET - 1 (1)\r\n\r\n   Downloaded 'a.zip'.\r\n",
       "   Downloaded 'b.zip'.\r\n   Joe #12 hung up.\r\n\r\n  Logged Off At 00:10:00\r\n",
       "(D),Joe,01-06-2025,23:50,b.zip\r\n"},
      {logformat::synchronet,
       "@  11:50p  Mon Jan 06 2025            Node   1\r\n"
       "++ (0012)  Joe                        Logon 4711 - 1\r\n",
       "D- downloaded b.zip (1 bytes) from X\r\n", "(D),Joe,01-06-2025,23:50,b.zip\r\n"},
      {logformat::mystic, "Jan 06 2025 23:50 Joe logged in\n",
       "Jan 07 2025 00:05 Downloaded: b.zip\n", "(D),Joe,01-07-2025,00:05,b.zip\r\n"},
  };
  for (const split& c : cases) {
    memfiles files;
    files.addfile("/bbs/a.log", c.first);
    logstate state;
    readlog log;
    readfrom(files, "/bbs/a.log", c.format, state, false, log);
    EXPECT_EQ(state.offset, c.first.size());
    std::uint64_t lines = state.lineno;
    // The log grew; the next reading takes only the new bytes.
    files.addfile("/bbs/a.log", c.first + c.rest);
    readfrom(files, "/bbs/a.log", c.format, state, true, log);
    // Only b.zip may appear: a.zip in the WWIV case belongs to the first reading, and seeing it
    // again would mean a transfer recorded twice.
    EXPECT_EQ(log.bytes, c.expected) << static_cast<int>(c.format);
    EXPECT_EQ(log.notunderstood, 0u) << static_cast<int>(c.format);
    EXPECT_EQ(state.offset, (c.first + c.rest).size());
    EXPECT_GT(state.lineno, lines);
    EXPECT_EQ(log.result, readlog::outcome::read);
  }
}

TEST(readpiece, aWwivTransferWaitingAtTheEndOfTheBytesWaitsOnOrIsSettledAtTheLogsEnd) {
  // Joe is still on and Mary has just hung up when a download line comes that names neither of
  // them.
  const std::string log =
      "\r\n4711: Joe #12 09:00:00 01/06/2025   TELNET - 1 (1)\r\n\r\n\r\n"
      "\r\n4712: Mary #7 09:05:00 01/06/2025   TELNET - 1 (2)\r\n\r\n   Mary #7 hung up.\r\n"
      "\r\n   Downloaded 'a.zip'.\r\n";
  for (bool endsthere : {false, true}) {
    memfiles files;
    files.addfile("/bbs/250106.log", log);
    logstate state;
    readlog read;
    readfrom(files, "/bbs/250106.log", logformat::wwiv, state, endsthere, read);
    EXPECT_EQ(read.bytes, "");
    // While the log may still grow, the transfer is kept in state for the next reading. At the
    // log's end it leaves the waiting list and counts as one line not understood; no record is
    // written in either case.
    EXPECT_EQ(read.notunderstood, endsthere ? 1u : 0u);
    EXPECT_EQ(state.wwiv.waiting.size(), endsthere ? 0u : 1u);
  }
}

}  // namespace
