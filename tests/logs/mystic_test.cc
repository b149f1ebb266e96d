/*
 * Runs excerpts of Mystic logs through readmysticline and compares the text that comes back with
 * the text expected. Each table entry goes to readmystic, which passes the whole excerpt to
 * readlines with the session type and the line reader. Expected text holds transfers as
 * comma-separated rows ending in CR LF, and lines that could not be read as "line N: reason"
 * ending in LF. A logon or a new account sets the user for the transfers that follow, and a line
 * of dashes clears it, so the order of lines in an excerpt matters.
 */
#include "logs/mystic.h"

#include <gtest/gtest.h>

#include "support/readlines.h"

namespace {

// Each call must begin with no user known: the entry "a transfer before any logon" expects a
// complaint, which a session carried over from an earlier entry would hide.
std::string readmystic(std::string_view text) {
  return readlines<mysticsession>(text, readmysticline);
}

struct excerpt {
  const char* what;
  // A std::string, since some entries join literals with dashes at run time. Complaints count
  // lines from 1 within this text, empty lines included.
  std::string log;
  // The whole output, so an extra row or complaint fails the entry as surely as a missing one.
  std::string expected;
};

const std::string dashes = "----------------------------------------";

// Three stamps lead to one output form, without seconds: "2025.05.10 20:15:59" gives
// 05-10-2025,20:15. A two-digit year gets its century from its value, so 08/31/13 is 2013 and
// 12/31/99 is 1999. The stamp also decides how a new account's name is read: "dumi #1" loses its
// number under the dotted stamp, while "Fan #1" stays whole under "Jan 06 2013".
TEST(readmysticline, readsEveryShapeOfBothStamps) {
  // Were the logon shape tried before the transfer shapes, "Downloaded: README logged in" would
  // give no row and replace Joe as the user; the AFTER.ZIP row, still under Joe, shows that this
  // does not happen. Failed transfers are known lines, so QUAKE.ZIP and BIGFILE.ZIP leave neither
  // a row nor a complaint.
  const excerpt cases[] = {
      {"a session: single, batch and archive downloads, an upload, the failures left out",
       dashes + "\n"
                "Jan 06 2013 09:14 Connect from 192.0.2.10 (host.example.net)\n"
                "Jan 06 2013 09:14 Joe Caller logged in\n"
                "Jan 06 2013 09:20 Downloaded: GAME PACK.ZIP\n"
                "Jan 06 2013 09:23 Uploaded: newdemo.zip to Main Uploads\n"
                "Jan 06 2013 09:24 Failed Upload: broken.zip to Main Uploads\n"
                "Jan 06 2013 09:24 broken.zip has failed upload test\n"
                "Jan 06 2013 09:25 Download of BIGFILE.ZIP FAILED\n"
                "Jan 06 2013 10:06 Download: DOOM2X.ZIP\n"
                "Jan 06 2013 10:06 Download: QUAKE.ZIP FAILED\n"
                "Jan 06 2013 10:07 Download from PACK.ZIP: A.TXT\n"
                "Jan 06 2013 10:31 User logged off\n",
       "(D),Joe Caller,01-06-2013,09:20,GAME PACK.ZIP\r\n"
       "(U),Joe Caller,01-06-2013,09:23,newdemo.zip\r\n"
       "(D),Joe Caller,01-06-2013,10:06,DOOM2X.ZIP\r\n"
       "(D),Joe Caller,01-06-2013,10:07,A.TXT\r\n"},
      {"CR LF line ends (Windows) read alike",
       "Jan 06 2013 09:14 Joe Caller logged in\r\nJan 06 2013 09:20 Downloaded: GAME.ZIP\r\n",
       "(D),Joe Caller,01-06-2013,09:20,GAME.ZIP\r\n"},
      {"before September 2013: sysop.<N> with MM/DD/YY stamps",
       "08/31/13 23:59 Joe Caller logged in\n"
       "08/31/13 23:59 Downloaded: GAME.ZIP\n"
       "12/31/99 00:00 Download: OLD.ZIP\n",
       "(D),Joe Caller,08-31-2013,23:59,GAME.ZIP\r\n"
       "(D),Joe Caller,12-31-1999,00:00,OLD.ZIP\r\n"},
      {"a new user's account, then a logon of another; the dashes end a session",
       "Feb 29 2016 13:00 Created Account: New Caller\n"
       "Feb 29 2016 13:05 Uploaded: first.zip to New Uploads\n"
       "Feb 29 2016 13:06 Sysop logged in\n"
       "Feb 29 2016 13:07 Downloaded: second.zip\n" +
           dashes + "\nFeb 29 2016 14:00 Downloaded: nobody.zip\n",
       "(U),New Caller,02-29-2016,13:05,first.zip\r\n"
       "(D),Sysop,02-29-2016,13:07,second.zip\r\n"
       "line 6: a transfer without a logon before it\n"},
      {"1.12: its stamp with seconds, its separator after an empty line, a new user's \" #N\"",
       "\n------------------- Node 1 (Mystic v1.12 A48 2023/01/15)\n"
       "2025.05.10 20:14:37 Connect from ::0001 (HP-Laptop)\n"
       "2025.05.10 20:14:42 joe logged in\n"
       "2025.05.10 20:15:59 Downloaded: GAME.ZIP\n"
       "2025.05.10 20:16:00 User logged off\n"
       "\n------------------- Node 1 (Mystic v1.12 A48 2023/01/15)\n"
       "2025.05.10 16:04:15 Created Account: dumi #1\n"
       "2025.05.10 16:04:20 Uploaded: hello.zip to New Uploads\n"
       "2025.05.10 16:04:23 User logged off\n"
       "2025.05.10 16:04:23 Shutting down\n"
       "\n------------------- Node 1 (Mystic v1.12 A48 2023/01/15)\n"
       "2025.05.10 16:05:00 Download: nobody.zip\n",
       "(D),joe,05-10-2025,20:15,GAME.ZIP\r\n"
       "(U),dumi,05-10-2025,16:04,hello.zip\r\n"
       "line 15: a transfer without a logon before it\n"},
      {"a board moved from Windows to Linux: CR LF, then LF, in one log",
       "Jan 06 2013 09:14 Joe logged in\r\nJan 06 2013 09:20 Downloaded: ONE.ZIP\r\n"
       "2025.05.10 20:14:42 Mary logged in\n2025.05.10 20:15:00 Downloaded: TWO.ZIP\n",
       "(D),Joe,01-06-2013,09:20,ONE.ZIP\r\n"
       "(D),Mary,05-10-2025,20:15,TWO.ZIP\r\n"},
      {"transfer shapes first: a file named to end in \" logged in\" is a file, never a user",
       "Jan 06 2013 09:14 Joe logged in\n"
       "Jan 06 2013 09:20 Downloaded: README logged in\n"
       "Jan 06 2013 09:21 Uploaded: x logged in to Main\n"
       "Jan 06 2013 09:22 Downloaded: AFTER.ZIP\n"
       "Jan 06 2013 09:23 Downloaded: logged in\n"
       "Jan 06 2013 09:24 Downloaded:  logged in\n",
       "(D),Joe,01-06-2013,09:20,README logged in\r\n"
       "(U),Joe,01-06-2013,09:21,x logged in\r\n"
       "(D),Joe,01-06-2013,09:22,AFTER.ZIP\r\n"
       "(D),Joe,01-06-2013,09:23,logged in\r\n"
       "(D),Joe,01-06-2013,09:24,logged in\r\n"},
      {"a name whose own \" #N\" is no user number stays whole, and so does any name "
       "before 1.12",
       "2025.05.10 09:14:00 Created Account: Agent #7X\n"
       "2025.05.10 09:15:00 Downloaded: ONE.ZIP\n"
       "2025.05.10 09:16:00 Created Account: No. #\n"
       "2025.05.10 09:17:00 Downloaded: TWO.ZIP\n"
       "Jan 06 2013 09:18 Created Account: Fan #1\n"
       "Jan 06 2013 09:19 Downloaded: THREE.ZIP\n",
       "(D),Agent #7X,05-10-2025,09:15,ONE.ZIP\r\n"
       "(D),No. #,05-10-2025,09:17,TWO.ZIP\r\n"
       "(D),Fan #1,01-06-2013,09:19,THREE.ZIP\r\n"},
      {"names of 70 characters with blanks; a comma in one is read (and left out later)",
       "Jan 06 2013 09:14 Joe Caller logged in\n"
       "Jan 06 2013 09:20 Downloaded: A VERY LONG NAME OF A FILE WITH BLANKS IN IT THAT GOES ON.ZIP\n"
       "Jan 06 2013 09:21 Downloaded: one, two.zip\n",
       "(D),Joe Caller,01-06-2013,09:20,A VERY LONG NAME OF A FILE WITH BLANKS IN IT THAT GOES "
       "ON.ZIP\r\n"
       "(D),Joe Caller,01-06-2013,09:21,one, two.zip\r\n"},
  };
  for (const excerpt& c : cases) EXPECT_EQ(readmystic(c.log), c.expected) << c.what;
}

// A transfer that cannot be read in full gives a numbered complaint instead of a row, so it is
// neither lost in silence nor written with a guessed date, user or name.
TEST(readmysticline, saysWhichLinesItCannotRead) {
  // Dates are checked against the calendar: Feb 29 2015 is refused here, while Feb 29 2016 passes
  // in the test above. An upload's name ends at " to ", so "back to the future.zip to Main" could
  // be cut in two places and is left in doubt. For a line of no known shape the mention of a
  // transfer decides: "Joe Caller logged in" without a stamp passes in silence, "Downloaded:
  // GAME.ZIP" without one does not.
  const excerpt cases[] = {
      {"a transfer before any logon", "Jan 06 2013 09:20 Downloaded: GAME.ZIP\n",
       "line 1: a transfer without a logon before it\n"},
      {"stamps that are no date or time",
       "Jan 06 2013 09:14 Joe Caller logged in\n"
       "Feb 29 2015 09:20 Downloaded: GAME.ZIP\n"
       "Jan 06 2013 24:00 Downloaded: GAME.ZIP\n"
       "13/06/13 09:20 Downloaded: GAME.ZIP\n"
       "Foo 06 2013 09:20 Uploaded: GAME.ZIP to Main\n",
       "line 2: a transfer whose date is no date\n"
       "line 3: a transfer whose date is no date\n"
       "line 4: a transfer whose date is no date\n"
       "line 5: a transfer whose date is no date\n"},
      {"transfer lines without a name, a member or an area, or in doubt",
       "Jan 06 2013 09:14 Joe Caller logged in\n"
       "Jan 06 2013 09:20 Downloaded: \n"
       "Jan 06 2013 09:20 Download from PACK.ZIP\n"
       "Jan 06 2013 09:20 Uploaded: x.zip\n"
       "Jan 06 2013 09:20 Uploaded: back to the future.zip to Main\n",
       "line 2: a transfer line without its file name\n"
       "line 3: an archive download without its member\n"
       "line 4: an upload line without its area\n"
       "line 5: a file name that the line leaves in doubt\n"},
      {"1.12 stamps that are no date or time",
       "2025.05.10 20:14:42 Joe logged in\n"
       "2025.02.29 20:15:00 Downloaded: A.ZIP\n"
       "2025.05.10 20:15:60 Downloaded: B.ZIP\n"
       "2025.13.10 20:15:00 Downloaded: C.ZIP\n",
       "line 2: a transfer whose date is no date\n"
       "line 3: a transfer whose date is no date\n"
       "line 4: a transfer whose date is no date\n"},
      {"a line of a known stamp, or of none, that speaks of a transfer in no known shape",
       "Jan 06 2013 09:14 Joe logged in\n"
       "Jan 06 2013 09:15 Upload rejected: x.zip\n"
       "Jan 06 2013 09:16 QWK download of 12 messages\n"
       "2025-05-10 20:15:00 Downloaded: A.ZIP\n"
       "Downloaded: GAME.ZIP\n"
       "Jan 06 2013 Downloaded: GAME.ZIP\n",
       "line 2: a line of no known shape that speaks of a transfer\n"
       "line 3: a line of no known shape that speaks of a transfer\n"
       "line 4: a line of no known shape that speaks of a transfer\n"
       "line 5: a line of no known shape that speaks of a transfer\n"
       "line 6: a line of no known shape that speaks of a transfer\n"},
      {"the known lines that speak of transfers and are none, and lines that speak of none",
       "Jan 06 2013 09:14 Upload King logged in\n"
       "Jan 06 2013 09:14 Connect from 192.0.2.10 (uploads.example.net)\n"
       "Jan 06 2013 09:25 Download of BIGFILE.ZIP FAILED\n"
       "Jan 06 2013 09:26 Failed Upload: broken.zip to Main Uploads\n"
       "Jan 06 2013 09:27 broken.zip has failed upload test\n"
       "Joe Caller logged in\n-----\n\x01\x02\xff\n",
       ""},
  };
  // In the last entry the user Upload King and the host uploads.example.net must not set off the
  // complaint about unknown transfer lines, as their lines have known shapes.
  for (const excerpt& c : cases) EXPECT_EQ(readmystic(c.log), c.expected) << c.what;
}

}  // namespace
