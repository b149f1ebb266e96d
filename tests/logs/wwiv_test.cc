/*
 * Feeds WWIV log excerpts line by line to readwwivline and compares everything it reports, as one
 * text, with the text expected. A wwivsession carries the open sessions from line to line. A
 * transfer comes back either at once in the line's result or later through the session's settled
 * list, when a following line or the end of the log decides who owns it. The helper readwwiv
 * collects both routes in the order they arrive, so the expected texts check order as well as
 * content. The last test calls the reader directly to look at the session state itself.
 */
#include "logs/wwiv.h"

#include <gtest/gtest.h>

#include "logs/transferline.h"

namespace {

// What the reader made of the lines of text: the transfer-log line of each
// transfer, "line N: reason" for each line not understood, in the order it
// gave them (a transfer held for a later line comes when it is settled).
std::string readwwiv(std::string_view text) {
  wwivsession session;
  std::string shown;
  std::uint64_t lineno = 0;
  // A credited transfer becomes a transfer-log line; anything else becomes a numbered complaint,
  // so a single string holds both outcomes.
  auto show = [&](bool credited, const transfer& item, std::uint64_t at, std::string_view why) {
    if (credited) appendtransferline(shown, item);
    else shown += "line " + std::to_string(at) + ": " + std::string(why) + "\n";
  };
  // Shows the transfers decided since the last call, each under the number of its own line, not of
  // the line that decided it. Without the clear, the next call would show them again.
  auto settle = [&] {
    for (const wwivsettled& each : session.settled)
      show(each.credited, each.item.view(), each.lineno, each.reason);
    session.settled.clear();
  };
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // At the last line without a newline end is npos, and npos + 1 wraps to 0: substr would return
    // the same text and the loop would not end. Hence the separate case.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lineresult result = readwwivline(session, line, ++lineno);
    // Before this line's own result, so that a transfer held from an earlier line is shown ahead
    // of the line that settled it.
    settle();
    // Any other kind adds nothing here; a held transfer turns up in session.settled instead.
    if (result.what == lineresult::kind::transfer || result.what == lineresult::kind::unreadable)
      show(result.what == lineresult::kind::transfer, result.item, lineno, result.reason);
  }
  // No further line can settle what is still held, so the end of the log has to, and the second
  // settle shows what that yields.
  endwwivlog(session);
  settle();
  return shown;
}

struct excerpt {
  const char* what;
  std::string log;
  // Credited transfers end in "\r\n", as in the transfer log, but complaints end in "\n" alone.
  std::string expected;
};

// A session as real boards write it: the logon line between empty lines,
// an empty line before "Logged Off At".
std::string logon(const std::string& who, const std::string& number, const std::string& time,
                  int instance) {
  return "\r\n4711: " + who + " #" + number + " " + time + " 01/06/2025   TELNET - 1 (" +
         std::to_string(instance) + ")\r\n\r\n   Remote IP: 192.0.2.10\r\n";
}
std::string logoff(const std::string& who, const std::string& number) {
  // Four lines as well. The hang-up line is the one that names the user; "Logged Off At" names
  // nobody, which matters when two sessions are open.
  return "   " + who + " #" + number + " hung up.\r\n\r\n  Logged Off At 09:31:40\r\n"
         "Read: 4   Time on: 17 minutes.\r\n";
}
const std::string joe = logon("Joe Caller", "12", "09:14:02", 1);
const std::string joeoff = logoff("Joe Caller", "12");
// On instance 2 while Joe is on instance 1, so both sessions can be open together. A second logon
// on the same instance would end the first session.
const std::string mary = logon("MARY", "7", "09:20:00", 2);
const std::string maryoff = logoff("MARY", "7");

// Each transfer is credited with the user, date and minute of its session's logon, not with a time
// of its own. Seconds are cut off, not rounded: a logon at 00:01:59 gives 00:01. Padding inside
// 8.3 names goes too, and with an empty extension the dot as well: "README  .   " becomes README.
TEST(readwwivline, readsEveryVersionsTransfers) {
  const excerpt cases[] = {
      {"5.5 on: a batch of downloads, both upload shapes, the failures left out",
       joe + "   ZModem Download: Files - 2 Time - 00:01:10\r\n"
             "   Downloaded 'gamepak.zip'.\r\n"
             "   Downloaded 'doom2x.zip' (74898 cps).\r\n"
             "   Tried D/L \"bigfile.zip\" 37.50%\r\n"
             "   Error transferring \"\"\r\n"
             "   + \"newdemo.zip\" uploaded on General Files\r\n"
             "   + 'tools.zip' uploaded on General Files (3400 cps)\r\n" +
           joeoff,
       "(D),Joe Caller,01-06-2025,09:14,gamepak.zip\r\n"
       "(D),Joe Caller,01-06-2025,09:14,doom2x.zip\r\n"
       "(U),Joe Caller,01-06-2025,09:14,newdemo.zip\r\n"
       "(U),Joe Caller,01-06-2025,09:14,tools.zip\r\n"},
      {"up to 5.1: double quotes, padded upper-case 8.3, no period",
       joe + "   Downloaded \"GAMEPAK .ZIP\" (74898 cps)\r\n"
             "   Downloaded \"README  .   \" (100 cps)\r\n" + joeoff,
       "(D),Joe Caller,01-06-2025,09:14,GAMEPAK.ZIP\r\n"
       "(D),Joe Caller,01-06-2025,09:14,README\r\n"},
      {"5.2 to 5.4: single quotes and the period, still padded",
       joe + "   Downloaded 'DOOM2X  .ZIP' (74898 cps).\r\n" + joeoff,
       "(D),Joe Caller,01-06-2025,09:14,DOOM2X.ZIP\r\n"},
      {"mail, messages and posts among the transfers are skipped quietly; an upload without "
       "its area is still one",
       joe + "   Downloaded E-mail\r\n"
             "   Downloaded message\r\n"
             "   Downloaded 12k of attached file X.\r\n"
             "   + 'hi' posted on General\r\n"
             "   Downloaded 'one.zip'.\r\n"
             "   + 'two.zip' uploaded on \r\n"
             "   + 'three.zip' uploaded on\r\n"
             "  J, /C, Y\r\n, ?, ?\r\n" +
           joeoff + ", YRead: 0   Time on: 17 minutes.\r\n",
       "(D),Joe Caller,01-06-2025,09:14,one.zip\r\n"
       "(U),Joe Caller,01-06-2025,09:14,two.zip\r\n"
       "(U),Joe Caller,01-06-2025,09:14,three.zip\r\n"},
      {"two sessions one after another, the second past midnight, with the blocks between "
       "sessions",
       joe + "   Downloaded 'one.zip'.\r\n" + joeoff +
           "\r\n### ILLEGAL LOGON for UPLOADER\r\n\r\n"
           "*** NEW USER Download King\r\n   -> uploads wanted\r\n"
           "WWIV 5.7, inst 1, taken down at 23:59:00\r\nWWIV 5.7, inst 1, brought up at 00:00:30\r\n"
           "\r\n4712: MARY #7 00:01:59 01/07/2025   115200 - 1 (1)\r\n\r\n"
           "   Downloaded 'two.zip'.\r\n" +
           maryoff,
       "(D),Joe Caller,01-06-2025,09:14,one.zip\r\n"
       "(D),MARY,01-07-2025,00:01,two.zip\r\n"},
      {"a session without \"Logged Off At\" ends at the next logon of its instance",
       joe + "   Downloaded 'one.zip'.\r\n" + logon("Sysop", "1", "10:00:00", 1) +
           "   Downloaded 'two.zip'.\r\n\r\n   Downloaded 'three.zip'.\r\n",
       "(D),Joe Caller,01-06-2025,09:14,one.zip\r\n"
       "(D),Sysop,01-06-2025,10:00,two.zip\r\n"
       "(D),Sysop,01-06-2025,10:00,three.zip\r\n"},
      {"another instance's whole block inside a session: each its own, the tail that "
       "says whose it is the first's",
       joe + "   Downloaded 'one.zip'.\r\n\r\n" + mary + "   Downloaded 'two.zip'.\r\n" + maryoff +
           "\r\n   Downloaded 'three.zip'.\r\n" + joeoff,
       "(D),Joe Caller,01-06-2025,09:14,one.zip\r\n"
       "(D),MARY,01-06-2025,09:20,two.zip\r\n"
       "(D),Joe Caller,01-06-2025,09:14,three.zip\r\n"},
      {"a name holding \" #\" ends at the number, time and date",
       "4711: JOE #1 FAN #12 23:14:02 12/31/2024   TELNET - 1 (1)\r\n"
       "   Downloaded 'one.zip'.\r\n",
       "(D),JOE #1 FAN,12-31-2024,23:14,one.zip\r\n"},
  };
  for (const excerpt& c : cases) EXPECT_EQ(readwwiv(c.log), c.expected) << c.what;
}

TEST(readwwivline, creditsNoTransferToASessionItMayNotBelongTo) {
  const excerpt cases[] = {
      {"before any logon, and after its session's \"Logged Off At\"",
       "   Downloaded 'one.zip'.\r\n" + joe + joeoff + "   Downloaded 'two.zip'.\r\n\r\n"
       "   Downloaded 'three.zip'.\r\n",
       "line 1: a transfer without a logon before it\n"
       "line 10: a transfer after its session's \"Logged Off At\"\n"
       "line 12: a transfer without a logon before it\n"},
      {"a tail after another instance's block that does not say whose it is",
       joe + "   Downloaded 'one.zip'.\r\n\r\n" + mary + "   Downloaded 'two.zip'.\r\n" + maryoff +
           "\r\n   Downloaded 'three.zip'.\r\n\r\n  Logged Off At 09:40:00\r\n",
       "(D),Joe Caller,01-06-2025,09:14,one.zip\r\n"
       "(D),MARY,01-06-2025,09:20,two.zip\r\n"
       "line 17: a transfer that two sessions could own\n"},
      {"after a \"Logged Off At\" either could own, until both have ended",
       joe + "\r\n" + mary + "   MARY #7 hung up.\r\n\r\n  Logged Off At 09:31:40\r\n"
       "\r\n   Downloaded 'one.zip'.\r\n   Joe Caller #12 hung up.\r\n\r\n"
       "  Logged Off At 09:45:00\r\n\r\n   Downloaded 'two.zip'.\r\n",
       // Joe's own line tells that the first end was Mary's: one.zip is his.
       "(D),Joe Caller,01-06-2025,09:14,one.zip\r\n"
       "line 19: a transfer without a logon before it\n"},
      {"two open sessions of one name and number: its hang-up says nothing",
       logon("JOE", "1", "09:00:00", 1) + "\r\n" + logon("JOE", "1", "09:05:00", 2) +
           "   JOE #1 hung up.\r\n\r\n   Downloaded 'one.zip'.\r\n   JOE #1 hung up.\r\n",
       "line 12: a transfer that two sessions could own\n"},
  };
  for (const excerpt& c : cases) EXPECT_EQ(readwwiv(c.log), c.expected) << c.what;
}

TEST(readwwivline, saysWhichLinesItCannotRead) {
  const excerpt cases[] = {
      {"logon lines whose date is no date or of no shape",
       "4711: Joe Caller #12 09:14:02 02/29/2025   TELNET - 1 (1)\r\n"
       "   Downloaded 'one.zip'.\r\n"
       "4711: Joe Caller #12 25:14:02 01/06/2025   TELNET - 1 (1)\r\n"
       "4711: Joe Caller 09:14:02 01/06/2025\r\n"
       "4711:  #12 09:14:02 01/06/2025\r\n",
       "line 1: a logon line whose date is no date\n"
       "line 2: a transfer without a logon before it\n"
       "line 3: a logon line whose date is no date\n"
       "line 4: a logon line of no known shape\n"
       "line 5: a logon line without its user\n"},
      {"transfer lines without quotes or a name, and lines of no known shape that speak of "
       "a transfer",
       joe + "   Downloaded gamepak.zip\r\n"
             "   Downloaded 'gamepak.zip\r\n"
             "   Downloaded ''.\r\n"
             "   + 'tools.zip' sent to General Files\r\n"
             "   Upload aborted: tools.zip\r\n"
             "Downloaded 'x.zip'.\r\n",
       "line 5: a download line without its file name in quotes\n"
       "line 6: a download line without its file name in quotes\n"
       "line 7: a transfer line without its file name\n"
       "line 8: an upload line of no known shape\n"
       "line 9: a line of no known shape that speaks of a transfer\n"
       "line 10: a line of no known shape that speaks of a transfer\n"},
      {"other lines are no transfer",
       joe + "   + plain text\r\n4711 no logon\r\n\x01\xff\r\n   Tried D/L \"x\" 1%\r\n", ""},
  };
  for (const excerpt& c : cases) EXPECT_EQ(readwwiv(c.log), c.expected) << c.what;
}

TEST(readwwivline, keepsItsOpenSessionsAcrossReadsAndKnowsItsOwnLines) {
  wwivsession session;
  // A line from some other kind of log is passed over without complaint and leaves known false;
  // the logon line below is what sets it.
  EXPECT_EQ(readwwivline(session, "Jan 06 2013 09:14 Joe logged in", 1).what,
            lineresult::kind::nothing);
  EXPECT_FALSE(session.known);
  readwwivline(session, "4711: Joe #1 09:14:02 01/06/2025   TELNET - 1 (3)", 2);
  EXPECT_TRUE(session.known);
  // Fatal on failure, because the checks below index open[0].
  ASSERT_EQ(session.open.size(), 1u);
  EXPECT_EQ(session.open[0].user, "Joe");
  EXPECT_EQ(session.open[0].number, "1");
  // From "(3)", not from the 1 before it.
  EXPECT_EQ(session.open[0].instance, 3);
  // What a later reading goes on from: a copy of the state.
  wwivsession later = session;
  // The empty line after a logon does not end the session, so the copy still credits the next
  // transfer to Joe.
  readwwivline(later, "", 3);
  lineresult result = readwwivline(later, "   Downloaded 'a.zip'.", 4);
  // With a single session open there is no doubt about the owner, so the transfer is returned at
  // once instead of being held.
  ASSERT_EQ(result.what, lineresult::kind::transfer);
  EXPECT_EQ(result.item.user, "Joe");
}

}  // namespace
