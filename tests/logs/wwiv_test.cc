/*
 * Feeds log excerpts to the line reader and compares all that comes back, as one string, with the
 * expected text. That string holds a transfer line for each transfer read and a "line N:" message
 * for each line refused, so one case type and one helper serve both tests. Most excerpts are put
 * together from a shared logon and a shared end of session.
 */
#include "logs/wwiv.h"

#include <gtest/gtest.h>

#include "support/readlines.h"

namespace {

std::string readwwiv(std::string_view text) { return readlines<wwivsession>(text, readwwivline); }

struct excerpt {
  const char* what;
  std::string log;
  std::string expected;
};

// Each transfer of the session takes its date and time from this logon, with the seconds dropped:
// 09:14:02 on 01/06/2025 becomes 01-06-2025,09:14.
const std::string joe = "4711: Joe Caller #12 09:14:02 01/06/2025   TELNET - 1 (1)\r\n"
                        "   Remote IP: 192.0.2.10\r\n";
const std::string end = "   Joe Caller #12 hung up.\r\n"
                        "  Logged Off At 09:31:40\r\n"
                        "Read: 4   Time on: 17 minutes.\r\n"
                        "\r\n";

TEST(readwwivline, readsEveryVersionsTransfers) {
  // Padding goes from both halves of a name, and the dot goes too when the extension is blank:
  // "README  .   " gives README. In the last row " #1" stays in the name because no time and date
  // follow it. That row has no end of session, yet its transfer comes out.
  const excerpt cases[] = {
      {"5.5 on: a batch of downloads, both upload shapes, the failures left out",
       joe + "   ZModem Download: Files - 2 Time - 00:01:10\r\n"
             "   Downloaded 'gamepak.zip'.\r\n"
             "   Downloaded 'doom2x.zip' (74898 cps).\r\n"
             "   Tried D/L \"bigfile.zip\" 37.50%\r\n"
             "   Error transferring \"\"\r\n"
             "   + \"newdemo.zip\" uploaded on General Files\r\n"
             "   + 'tools.zip' uploaded on General Files (3400 cps)\r\n" +
           end,
       "(D),Joe Caller,01-06-2025,09:14,gamepak.zip\r\n"
       "(D),Joe Caller,01-06-2025,09:14,doom2x.zip\r\n"
       "(U),Joe Caller,01-06-2025,09:14,newdemo.zip\r\n"
       "(U),Joe Caller,01-06-2025,09:14,tools.zip\r\n"},
      {"up to 5.1: double quotes, padded upper-case 8.3, no period",
       joe + "   Downloaded \"GAMEPAK .ZIP\" (74898 cps)\r\n"
             "   Downloaded \"README  .   \" (100 cps)\r\n" + end,
       "(D),Joe Caller,01-06-2025,09:14,GAMEPAK.ZIP\r\n"
       "(D),Joe Caller,01-06-2025,09:14,README\r\n"},
      {"5.2 to 5.4: single quotes and the period, still padded",
       joe + "   Downloaded 'DOOM2X  .ZIP' (74898 cps).\r\n" + end,
       "(D),Joe Caller,01-06-2025,09:14,DOOM2X.ZIP\r\n"},
      {"two sessions, the second past midnight",
       joe + "   Downloaded 'one.zip'.\r\n" + end +
           "4712: MARY #7 00:01:59 01/07/2025   Local - 1 (1)\r\n"
           "   Downloaded 'two.zip'.\r\n" +
           end,
       "(D),Joe Caller,01-06-2025,09:14,one.zip\r\n"
       "(D),MARY,01-07-2025,00:01,two.zip\r\n"},
      {"a name holding \" #\" ends at the number, time and date",
       "4711: JOE #1 FAN #12 23:14:02 12/31/2024   TELNET - 1 (1)\r\n"
       "   Downloaded 'one.zip'.\r\n",
       "(D),JOE #1 FAN,12-31-2024,23:14,one.zip\r\n"},
  };
  for (const excerpt& c : cases) EXPECT_EQ(readwwiv(c.log), c.expected) << c.what;
}

TEST(readwwivline, saysWhichLinesItCannotRead) {
  const excerpt cases[] = {
      {"a transfer before any logon, and after the empty line that ends a block",
       "   Downloaded 'one.zip'.\r\n" + joe + end + "   Downloaded 'two.zip'.\r\n",
       "line 1: a transfer without a logon before it\n"
       "line 8: a transfer without a logon before it\n"},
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
      {"transfer lines without quotes or a name",
       joe + "   Downloaded gamepak.zip\r\n"
             "   Downloaded 'gamepak.zip\r\n"
             "   Downloaded ''.\r\n"
             "   + 'tools.zip' sent to General Files\r\n",
       "line 3: a download line without its file name in quotes\n"
       "line 4: a download line without its file name in quotes\n"
       "line 5: a transfer line without its file name\n"
       "line 6: an upload line of no known shape\n"},
      {"other lines are no transfer",
       joe + "Downloaded 'x.zip'.\r\n   + plain text\r\n4711 no logon\r\n\x01\xff\r\n", ""},
  };
  for (const excerpt& c : cases) EXPECT_EQ(readwwiv(c.log), c.expected) << c.what;
}

}  // namespace
