/*
 * Turns excerpts of Synchronet logs into transfer rows with readsynchronetline and compares the
 * combined output with the text expected. Transfer lines carry no stamp of their own here, so the
 * rows of a block take the date and time of its header and the alias of its latest logon. Many
 * entries begin with the shared string joe, which supplies both in three lines, and add the
 * transfer lines under test. Rows end in CR LF; complaints read "line N: reason" and end in LF.
 */
#include "logs/synchronet.h"

#include <gtest/gtest.h>

#include "support/readlines.h"

namespace {

// The session has to start empty on each call: the entries without a header or a logon expect a
// complaint, not the stamp or alias of the entry before.
std::string readsynchronet(std::string_view text) {
  return readlines<synchronetsession>(text, readsynchronetline);
}

struct excerpt {
  const char* what;
  // In entries that start with joe the first added line is number 4, which is where the numbers in
  // the expected complaints come from.
  std::string log;
  // Rows and complaints in one string, empty when the excerpt should give neither.
  std::string expected;
};

// A session's header and logon, as every version writes them.
const std::string joe =
    "@  09:14a  Mon Jan 06 2025            Node   1\r\n"
    "@+ Telnet  host.example.net [192.0.2.10]\r\n"
    "++ (0012)  Joe Caller                 Logon 4711 - 1\r\n";

TEST(readsynchronetline, readsEveryVersionsTransfers) {
  // Hours turn from 12 to 24: 12:05a is 00:05, 12:40p stays 12:40 and 11:59p is 23:59. The logoff
  // at 09:31a changes nothing, so both files of the first entry carry 09:14. The alias cannot be
  // found by searching for the word Logon alone: "Logon King" must come out whole, and VERT's line
  // has no such word but "QWK Network Connection" in its place.
  const excerpt cases[] = {
      {"3.20 on: a download and an upload with their byte counts, failures and a removal left out",
       joe +
           "   z 1048576 115200 bps  87381 cps   0 errors     0 1024 /sbbs/data/dirs/uploads/game pack.zip -1\r\n"
           "D- downloaded game pack.zip (1048576 bytes) from Main Uploads\r\n"
           "D! attempted to download bigfile.zip (2,097,152) from Main Uploads\r\n"
           "U+ uploaded newdemo.zip (345678 bytes) to Main Uploads\r\n"
           "U! attempted to upload broken.zip to Main Uploads (Not received)\r\n"
           "U- removed oldfile.zip from Main Uploads\r\n"
           "@- 09:31a  T: 17   R:  4   P:  0   E:  0   F:  0   U:  0K 0   D:  1M 1\r\n",
       "(D),Joe Caller,01-06-2025,09:14,game pack.zip\r\n"
       "(U),Joe Caller,01-06-2025,09:14,newdemo.zip\r\n"},
      {"3.20 on: a byte count with commas, a library holding blanks and parentheses",
       joe + "D- downloaded doom (v2).zip (1,048,576 bytes) from Games (DOS) Shareware\r\n",
       "(D),Joe Caller,01-06-2025,09:14,doom (v2).zip\r\n"},
      {"3.17 to 3.19: no byte count, the name ends at \" from \" / \" to \"",
       joe + "D- downloaded game pack.zip from Main Uploads\r\n"
             "U+ uploaded newdemo.zip to Main Uploads\r\n",
       "(D),Joe Caller,01-06-2025,09:14,game pack.zip\r\n"
       "(U),Joe Caller,01-06-2025,09:14,newdemo.zip\r\n"},
      {"before April 2021: the padded 8.3 name",
       joe + "D- downloaded GAME    .ZIP from Main Uploads\r\n"
             "D- downloaded README  .   from Main Uploads\r\n"
             "U+ uploaded NEWDEMO .ZIP to Main Uploads\r\n"
             "D- downloaded GAMEPACK.ZIP from Main Uploads\r\n",
       "(D),Joe Caller,01-06-2025,09:14,GAME.ZIP\r\n"
       "(D),Joe Caller,01-06-2025,09:14,README\r\n"
       "(U),Joe Caller,01-06-2025,09:14,NEWDEMO.ZIP\r\n"
       "(D),Joe Caller,01-06-2025,09:14,GAMEPACK.ZIP\r\n"},
      {"3.16 and before: the alias first",
       joe + "D- Joe Caller downloaded GAME    .ZIP from Main Uploads\r\n"
             "U+ Joe Caller uploaded NEWDEMO .ZIP to Main Uploads\r\n",
       "(D),Joe Caller,01-06-2025,09:14,GAME.ZIP\r\n"
       "(U),Joe Caller,01-06-2025,09:14,NEWDEMO.ZIP\r\n"},
      {"a batch: one D- line per file, a failed one only an estimate line",
       joe + "D- downloaded one.zip (10 bytes) from Main Uploads\r\n"
             "   Estimated Time: 00:00:10  Transfer Time: 00:00:04\r\n"
             "D- downloaded two.zip (20 bytes) from Main Uploads\r\n",
       "(D),Joe Caller,01-06-2025,09:14,one.zip\r\n"
       "(D),Joe Caller,01-06-2025,09:14,two.zip\r\n"},
      {"two sessions: each its own header's stamp and logon's alias, 12-hour time as 24-hour",
       joe + "D- downloaded one.zip (10 bytes) from Main Uploads\r\n"
             "@- 09:31a  T: 17\r\n\r\n"
             "@  12:05a  Tue Jan 07 2025            Node   2\r\n"
             "++ (0013)  Mary                       Fast-Logon 4712 - 2\r\n"
             "D- downloaded two.zip (20 bytes) from Main Uploads\r\n"
             "@  12:40p  Tue Jan 07 2025            Node   1\r\n"
             "++ (0014)  Logon King                 Logon 4713 - 1\r\n"
             "U+ uploaded three.zip (30 bytes) to Main Uploads\r\n"
             "@  11:59p  Tue Jan 07 2025            Node   1\r\n"
             "++ (0014)  Late                       Logon 4714 - 1\r\n"
             "U+ uploaded four.zip (30 bytes) to Main Uploads\r\n",
       "(D),Joe Caller,01-06-2025,09:14,one.zip\r\n"
       "(D),Mary,01-07-2025,00:05,two.zip\r\n"
       "(U),Logon King,01-07-2025,12:40,three.zip\r\n"
       "(U),Late,01-07-2025,23:59,four.zip\r\n"},
      {"the last logon of a block names the user",
       joe + "++ (0015)  Sysop                      Logon 4715 - 1\r\n"
             "D- downloaded one.zip (10 bytes) from Main Uploads\r\n",
       "(D),Sysop,01-06-2025,09:14,one.zip\r\n"},
      {"QWK message packets are no file transfers, in either version's shape",
       joe + "D- downloaded QWK packet\r\n"
             "D- Joe Caller downloaded QWK packet\r\n"
             "U+ Uploaded REP packet\r\n"
             "D- downloaded one.zip (10 bytes) from Main Uploads\r\n",
       "(D),Joe Caller,01-06-2025,09:14,one.zip\r\n"},
      {"a network node's logon names its account as any other",
       "@  03:00a  Mon Jan 06 2025            Node   4\r\n"
       "++ (0099)  VERT                       QWK Network Connection\r\n"
       "U+ Uploaded REP packet\r\n"
       "U+ uploaded net.zip (10 bytes) to Network Files\r\n"
       "@  03:10a  Mon Jan 06 2025            Node   4\r\n"
       "++ (0100)  A Node Of Exactly 25 Char  Some other text\r\n"
       "D- downloaded two.zip (10 bytes) from Main\r\n",
       "(U),VERT,01-06-2025,03:00,net.zip\r\n"
       "(D),A Node Of Exactly 25 Char,01-06-2025,03:10,two.zip\r\n"},
      {"a block finished after a crash reads as any other",
       joe + "D- downloaded one.zip (10 bytes) from Main Uploads\r\n"
             "L! End of preexisting log entry (possible crash on node 1)\r\n",
       "(D),Joe Caller,01-06-2025,09:14,one.zip\r\n"},
  };
  // Comparing the whole output covers the lines to be left out as well: a QWK packet or a failed
  // transfer that slipped through would add a row.
  for (const excerpt& c : cases) EXPECT_EQ(readsynchronet(c.log), c.expected) << c.what;
}

TEST(readsynchronetline, saysWhichLinesItCannotRead) {
  const excerpt cases[] = {
      {"a transfer before any header",
       "D- downloaded one.zip (10 bytes) from Main Uploads\r\n",
       "line 1: a transfer without a session header before it\n"},
      {"a transfer without a logon",
       "@  09:14a  Mon Jan 06 2025            Node   1\r\n"
       "D- downloaded one.zip (10 bytes) from Main Uploads\r\n",
       "line 2: a transfer without a logon before it\n"},
      {"a header whose date is no date, and the block's transfers",
       "@  09:14a  Mon Feb 30 2025            Node   1\r\n"
       "++ (0012)  Joe Caller                 Logon 4711 - 1\r\n"
       "D- downloaded one.zip (10 bytes) from Main Uploads\r\n",
       "line 1: a session header whose date is no date\n"
       "line 3: a transfer without a session header before it\n"},
      {"headers with bad times and months",
       "@  13:14a  Mon Jan 06 2025            Node   1\r\n"
       "@  09:14a  Mon Jab 06 2025            Node   1\r\n"
       "@  09:14a  Mon Jan 06 25              Node   1\r\n"
       "@  \r\n",
       "line 1: a session header without its time\n"
       "line 2: a session header whose date is no date\n"
       "line 3: a session header whose date is no date\n"
       "line 4: a session header without its time\n"},
      {"logon lines that are no logon",
       "@  09:14a  Mon Jan 06 2025            Node   1\r\n"
       "++ Joe Caller Logon 4711 - 1\r\n"
       "++ (0012)  Joe Caller\r\n"
       "++ (0012)   Logon 4711 - 1\r\n",
       "line 2: a logon line without its user number\n"
       "line 3: a logon line without \"Logon\"\n"
       "line 4: a logon line without its alias\n"},
      {"transfer lines of no shape, without a name, or in doubt",
       joe + "D- fetched one.zip\r\n"
             "D- downloaded one.zip\r\n"
             "D- downloaded  (10 bytes) from Main Uploads\r\n"
             "D- downloaded a from b.zip from Main Uploads\r\n"
             "D- downloaded a (1 bytes) from b.zip (10 bytes) from Main\r\n"
             "U+ uploaded two.zip\r\n",
       "line 4: a transfer line of no known shape\n"
       "line 5: a transfer line without its file name\n"
       "line 6: a transfer line without its file name\n"
       "line 7: a file name that the line leaves in doubt\n"
       "line 8: a file name that the line leaves in doubt\n"
       "line 9: a transfer line without its file name\n"},
      {"other codes and short lines that speak of a transfer are not understood",
       joe + "D\r\nD-\r\nDD downloaded x from y\r\nd- downloaded x from y\r\n"
             "!! Error uploading x.zip\r\ndownloaded x from y\r\n",
       "line 6: a line of no known shape that speaks of a transfer\n"
       "line 7: a line of no known shape that speaks of a transfer\n"
       "line 8: a line of no known shape that speaks of a transfer\n"
       "line 9: a line of no known shape that speaks of a transfer\n"},
      {"the known lines that speak of transfers and are none, and lines that speak of none",
       joe + "   z 1 115200 bps 1 cps 0 errors 0 1024 /sbbs/data/dirs/uploads/x.zip -1\r\n"
             "D! attempted to download x.zip (1) from Main\r\n"
             "U! attempted to upload y.zip to Main Uploads (Not received)\r\n"
             "U- removed z.zip from Main Uploads\r\n"
             "S  searched for x\r\n\x01\x02\xff junk\r\n",
       ""},
  };
  // In the last entry the path with "uploads" in it and the failed and removed files stand in
  // lines of known kinds, which must give no complaint although they speak of transfers.
  for (const excerpt& c : cases) EXPECT_EQ(readsynchronet(c.log), c.expected) << c.what;
}

}  // namespace
