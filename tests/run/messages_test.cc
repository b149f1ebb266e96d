// What a run tells the sysop, in-process and headless, byte for byte: the
// row after every error message that names the file and the system's
// reason, the warnings about the download directories, a byte-order mark in
// any input, and the users an exclusion file leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/headlessconsole.h"
#include "platform/pathstyle.h"
#include "run/driver.h"
#include "support/expectedrow.h"
#include "support/inprocess.h"
#include "support/memboard.h"
#include "support/memfiles.h"
#include "support/scratch.h"
#include "support/tallies.h"

namespace {

// The rows as this host shows them: on Windows a run composes the names of
// its own files (the configuration, the exclusion file, the bulletins)
// with '\\', which messages show as it stands.
std::string onhost(std::string rows) {
  // The expected rows are written with '/' throughout, so a host without DOS paths gets them back
  // untouched.
  if (!hostdospaths) return rows;
  // The two names of a pair differ just in the separators the run puts in itself: "/bbs" keeps its
  // leading '/', and what is joined to it takes a '\\'. Names the configuration gives, such as
  // "log.txt", are left out because messages show them as given. An expected row with another
  // composed path needs a pair of its own here.
  const std::pair<std::string, std::string> names[] = {
      {"/bbs/dlboard.cfg", "/bbs\\dlboard.cfg"},
      {"./dlboard.cfg", ".\\dlboard.cfg"},
      {"/bbs/dlboard.exc", "/bbs\\dlboard.exc"},
      {"/bbs/graph/dndat1", "/bbs\\graph\\dndat1"}};
  for (const auto& [posix, windows] : names) {
    // The search goes on behind the replacement, so a name that occurs several times is changed at
    // each place and replaced text is not scanned again.
    for (std::size_t at = rows.find(posix); at != std::string::npos;
         at = rows.find(posix, at + windows.size())) {
      rows.replace(at, posix.size(), windows);
    }
  }
  return rows;
}

// One bulletin row under the style line "R N B C P G F X", one file each.
std::string row(std::uint64_t rank, std::string_view name, std::uint32_t bytes,
                std::string_view percent, std::uint32_t bar, unsigned char end) {
  // The fixed 1 is the file count, as each user in these tests has one counted line. The tokens
  // have to match the style line that board::config writes, or the expected columns no longer line
  // up with the bulletin's.
  return expectedrow({rank, name, bytes, 1, percent, bar, end}, styletokens("R N B C P G F X"));
}

// The three users of the log below, and the two left when SYSOP is.
const std::string allthree = row(1, "ANN", 1000, "40.00", 8, 0xDB) +
                             row(2, "SYSOP", 1000, "40.00", 8, 0xB2) +
                             row(3, "BOB", 500, "20.00", 4, 0xDB);
// The shares are of the bytes that remain: 1000 of 1500 is 66.67 and 500 of 1500 is 33.33, against
// 40.00 and 20.00 when the total is 2500. The bars agree with 20 cells rounded to the nearest:
// 13.3 gives 13 and 6.7 gives 7. BOB also moves up from rank 3 to rank 2.
const std::string withoutsysop =
    row(1, "ANN", 1000, "66.67", 13, 0xDB) + row(2, "BOB", 500, "33.33", 7, 0xDB);
// Found again after a run, this text proves the bulletin was not replaced; an empty string instead
// means the run wrote a bulletin without users.
const std::string oldbulletin = "the old bulletin\r\n";
// The counter stands one above the lines read: the four lines of the board's log leave it at 5,
// and a log that cannot be opened leaves it blank.
const std::string finished = "Processing download.txt [5    ]\nSorting users.\nWriting bulletin(s).\n";

// A BBS in memory on 15 March 1994, its working directory /bbs; stderr's
// rows are captured.
struct board : memboard {
  // The constructor lays out a board whose run succeeds, so a test changes just the one thing it
  // is about. Changing a size, a directory or a log line here changes allthree, withoutsysop,
  // finished and the byte offsets the read failures use.
  board() : memboard({1994, 3, 15}) {
    write("graph/dndat1", oldbulletin);
    // The sizes are what the shares come from: 1000 + 1000 + 500 = 2500 bytes, which makes 40, 40
    // and 20 percent.
    write("files/GAME.ZIP", std::string(1000, 'g'));
    write("files/S.ZIP", std::string(1000, 's'));
    write("more/B.ZIP", std::string(500, 'b'));
    // B.ZIP lies in the second directory alone, so BOB gets his 500 bytes just when the run looks
    // beyond the first entry.
    write("dlpath.txt", "files/\r\nmore/\r\n");
    // Three lines are downloads and the last is an upload. A download run leaves CAL out of its
    // ranking though his line is counted as read, and an upload run ranks CAL alone.
    write("log.txt",
          "(D),ANN,03-15-1994,1,GAME.ZIP\r\n(D),SYSOP,03-15-1994,1,S.ZIP\r\n"
          "(D),BOB,03-15-1994,1,B.ZIP\r\n(U),CAL,03-15-1994,1,GAME.ZIP\r\n");
    config("log.txt", "dlpath.txt");
  }
  // Both paths go into the text exactly as given, so a test can pass a trailing blank, a quote, a
  // tab or nothing at all and see what the message makes of it.
  void config(std::string_view logpath, std::string_view dlpathpath) {
    // The fifth line is the number of bulletins, and one style line follows for each. The tests
    // find their read failures by position in this text, the style line being last.
    std::string text = "10\r\n" + std::string(logpath) + "\r\n" + std::string(dlpathpath) +
                       "\r\n0\r\n1\r\nR N B C P G F X\r\n";
    // The same text serves both programs, so a board can be run as a download or as an upload
    // variant without further setting up.
    write("dlboard.cfg", text);
    write("ulboard.cfg", text);
  }
};

// One way for a run to go wrong: change is applied to a fresh board before the run, and rows is
// kept in '/' form until onhost adapts it.
struct errorcase {
  const char* what;
  std::function<void(board&)> change;
  int status;
  std::string rows;
  std::string bulletin;  // graph/dndat1 afterwards
};

TEST(messages, everyErrorIsFollowedByThePathAndTheReason) {
  // A throwaway board supplies the configuration text, whose length the last case needs to place
  // its failure. The lambda there holds a reference to it, so it is declared before the table and
  // outlives it.
  const std::string cfg = board().read("dlboard.cfg");
  // The expected status depends on the input that fails: 254 for the dlpath file, 0 for a log that
  // cannot be opened, since the run then goes on with no users, and 255 for the rest. An error in
  // the inputs before the log leaves no "Processing" row.
  const errorcase cases[] = {
      {"no configuration", [](board& b) { b.remove("dlboard.cfg"); }, 255,
       "Error opening cfgfile\n  \"/bbs/dlboard.cfg\": No such file or directory\n",
       oldbulletin},
      {"a configuration that is a directory",
       [](board& b) {
         b.remove("dlboard.cfg");
         b.files.adddirectory("dlboard.cfg");
       },
       255, "Error opening cfgfile\n  \"/bbs/dlboard.cfg\": Is a directory\n", oldbulletin},
      {"a configuration that is a FIFO", [](board& b) { b.files.addother("dlboard.cfg"); }, 255,
       "Error opening cfgfile\n  \"/bbs/dlboard.cfg\": Not a regular file\n", oldbulletin},
      {"a configuration the run may not read",
       [](board& b) { b.files.refusepath = b.files.absolute("dlboard.cfg"); }, 255,
       "Error opening cfgfile\n  \"/bbs/dlboard.cfg\": Permission denied\n", oldbulletin},
      {"an unreadable working directory: the paths begin with \".\"",
       [](board& b) { b.files.cwd.assign(1, '.'); }, 255,
       "Error opening cfgfile\n  \"./dlboard.cfg\": No such file or directory\n", oldbulletin},
      {"a configuration read failing in the header",
       [](board& b) {
         // Offset 0 lets the file open and fails the first read, which is what separates "Error
         // reading" from the "Error opening" of the cases above.
         b.failread("dlboard.cfg", 0);
       },
       255, "Error reading cfgfile\n  \"/bbs/dlboard.cfg\": Input/output error\n", oldbulletin},
      {"a dlpath path with a trailing blank",
       [](board& b) { b.config("/bbs/log.txt", "/bbs/dlpath.txt "); }, 254,
       "Error opening dlpath file\n  \"/bbs/dlpath.txt \": No such file or directory\n",
       oldbulletin},
      {"a dlpath path with a tab and a quote in it",
       [](board& b) { b.config("/bbs/log.txt", "/bbs/dl\"path\t.txt"); }, 254,
       "Error opening dlpath file\n  \"/bbs/dl\\x22path\\x09.txt\": No such file or directory\n",
       oldbulletin},
      {"a DOS dlpath path, shown as the run used it (as it stands on Windows)",
       [](board& b) { b.config("/bbs/log.txt", "C:\\BBS\\DLPATH.LST"); }, 254,
       hostdospaths
           ? "Error opening dlpath file\n  \"C:\\BBS\\DLPATH.LST\": No such file or directory\n"
           : "Error opening dlpath file\n  \"C:/BBS/DLPATH.LST\": No such file or directory\n",
       oldbulletin},
      {"an empty dlpath path", [](board& b) { b.config("/bbs/log.txt", ""); }, 254,
       "Error opening dlpath file\n  \"\": No such file or directory\n", oldbulletin},
      {"a dlpath file that is a FIFO", [](board& b) { b.files.addother("dlpath.txt"); }, 254,
       "Error opening dlpath file\n  \"dlpath.txt\": Not a regular file\n", oldbulletin},
      {"a dlpath read failing",
       [](board& b) {
         // Offset 4 falls inside "files/", so the failure comes before the first entry is
         // complete.
         b.failread("dlpath.txt", 4);
       },
       254, "Error reading dlpath file\n  \"dlpath.txt\": Input/output error\n",
       oldbulletin},
      {"an exclusion file that is a directory", [](board& b) { b.files.adddirectory("dlboard.exc"); }, 255,
       "Error opening exclusion file\n  \"/bbs/dlboard.exc\": Is a directory\n", oldbulletin},
      {"an exclusion file that is a FIFO", [](board& b) { b.files.addother("dlboard.exc"); }, 255,
       "Error opening exclusion file\n  \"/bbs/dlboard.exc\": Not a regular file\n",
       oldbulletin},
      {"an exclusion file the run may not read",
       [](board& b) {
         // The file has to exist: without it the run would simply have no exclusions, and the
         // refusal would not be put to the test.
         b.write("dlboard.exc", "SYSOP\r\n");
         b.files.refusepath = b.files.absolute("dlboard.exc");
       },
       255, "Error opening exclusion file\n  \"/bbs/dlboard.exc\": Permission denied\n",
       oldbulletin},
      {"an exclusion read failing",
       [](board& b) {
         b.write("dlboard.exc", "SYSOP\r\nGUEST\r\n");
         // "SYSOP\r\n" is 7 bytes, so the first name is read whole and the failure comes at the
         // start of the second. A list read in part is not used; the run ends before the log.
         b.failread("dlboard.exc", 7);
       },
       255, "Error reading exclusion file\n  \"/bbs/dlboard.exc\": Input/output error\n",
       oldbulletin},
      {"no log: the run goes on", [](board& b) { b.remove("log.txt"); }, 0,
       "Error opening downtxtfile\n  \"log.txt\": No such file or directory\n"
       "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n",
       ""},
      {"a log that is a directory: the run goes on",
       [](board& b) {
         b.remove("log.txt");
         b.files.adddirectory("log.txt");
       },
       0,
       "Error opening downtxtfile\n  \"log.txt\": Is a directory\n"
       "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n",
       ""},
      {"a log read failing after two lines",
       [](board& b) {
         // The first line takes 31 bytes and the second 30, so offset 62 lies one byte into the
         // third. Two lines were read, hence the counter at 3, and the old bulletin stays.
         b.failread("log.txt", 62);
       },
       255,
       "Processing download.txt [3    ]\nError reading downtxtfile\n"
       "  \"log.txt\": Input/output error\n",
       oldbulletin},
      {"no graph directory", [](board& b) { b.remove("graph"); },
       255,
       finished + "Error opening bulletin file:: No such file or directory\n"
                  "  \"/bbs/graph/dndat1\": No such file or directory\n",
       "<missing>"},
      {"a bulletin that cannot be written",
       [](board& b) {
         // The write fails at position 10, with part of the bulletin already handed over. The old
         // bulletin must still be there whole, so a part-written one may not take its name.
         b.files.failwritepath = b.files.absolute("graph/dndat1");
         b.files.failwriteat = 10;
       },
       255,
       finished + "Error writing bulletin file:: No space left on device\n"
                  "  \"/bbs/graph/dndat1\": No space left on device\n",
       oldbulletin},
      {"a style line that cannot be read",
       [&cfg](board& b) {
         // The last three bytes are "X\r\n", so the failure hits the final token of the style
         // line. That line is read after the log has been processed, which is why the finished
         // rows come first.
         b.failread("dlboard.cfg", cfg.size() - 3);
       },
       255, finished + "Error reading cfgfile\n  \"/bbs/dlboard.cfg\": Input/output error\n",
       oldbulletin},
  };
  for (const errorcase& c : cases) {
    // Each case gets a board of its own, because the changes are not undone.
    board b;
    c.change(b);
    EXPECT_EQ(b.run(), c.status) << c.what;
    EXPECT_EQ(b.rows, onhost(c.rows)) << c.what;
    // The path is absolute because one case sets the working directory to ".", and a relative name
    // would then not lead to /bbs.
    EXPECT_EQ(b.read("/bbs/graph/dndat1"), c.bulletin) << c.what;
  }
}

// Taking the log away as well makes the order visible: a run that got as far as the log would add
// a "downtxtfile" row and a fourth open.
TEST(messages, anExclusionFileThatCannotBeOpenedStopsTheRunBeforeTheLog) {
  board b;
  b.files.adddirectory("dlboard.exc");
  b.remove("log.txt");
  EXPECT_EQ(b.run(), 255);
  // The configuration, the dlpath file and the exclusion file; not the log.
  EXPECT_EQ(b.files.opens, 3u);
  EXPECT_EQ(b.rows,
            onhost("Error opening exclusion file\n  \"/bbs/dlboard.exc\": Is a directory\n"));
}

// The warnings are given apart from the closing rows, as the runs of this table all finish with
// status 0 and end in the same text.
struct warningcase {
  const char* what;
  std::string dlpath;
  std::string warnings;
  std::string bulletin;
};

// The directory tested is the entry up to its last separator. "/bbs/other/x" is thus reported as
// "/bbs/other/", while "/bbs/files" yields "/bbs/", which exists, and gives no warning. An entry
// listed twice is warned of twice. With no entries at all there is one general warning, and the
// users are still ranked, with 0 bytes.
TEST(messages, downloadDirectoriesThatAreNotThereAreWarnedOfInDlpathOrder) {
  const warningcase cases[] = {
      {"every directory there", "/bbs/files/\r\n/bbs/more/\r\n", "", allthree},
      {"a misspelt directory", "/bbs/gmaes/\r\n/bbs/files/\r\n/bbs/more/\r\n",
       "Warning: download directory not found: \"/bbs/gmaes/\"\n", allthree},
      {"once per entry, in order",
       "/bbs/nowhere/\r\n/bbs/files/\r\n/bbs/other/x\r\n/bbs/nowhere/\r\n/bbs/more/\r\n",
       "Warning: download directory not found: \"/bbs/nowhere/\"\n"
       "Warning: download directory not found: \"/bbs/other/\"\n"
       "Warning: download directory not found: \"/bbs/nowhere/\"\n",
       allthree},
      {"the directory part of a prefix without its trailing '/'",
       "/bbs/files\r\n/bbs/files/\r\n/bbs/more/\r\n", "", allthree},
      {"a directory with a trailing blank", "/bbs/files /\r\n/bbs/files/\r\n/bbs/more/\r\n",
       "Warning: download directory not found: \"/bbs/files /\"\n", allthree},
      {"a DOS prefix, shown after the mapping (as it stands on Windows)",
       "/bbs\\gmaes\\\r\n/bbs/files/\r\n/bbs/more/\r\n",
       hostdospaths ? "Warning: download directory not found: \"/bbs\\gmaes\\\"\n"
                    : "Warning: download directory not found: \"/bbs/gmaes/\"\n",
       allthree},
      {"the directory ends at the last separator, a '\\' on Windows too",
       "/bbs/more/gmaes\\x\r\n/bbs/files/\r\n/bbs/more/\r\n",
       hostdospaths ? "Warning: download directory not found: \"/bbs/more/gmaes\\\"\n"
                    : "Warning: download directory not found: \"/bbs/more/gmaes/\"\n",
       allthree},
      {"a file where a directory should be", "/bbs/log.txt/\r\n/bbs/files/\r\n/bbs/more/\r\n",
       "Warning: download directory not found: \"/bbs/log.txt/\"\n", allthree},
      {"a prefix with a NUL", std::string("/bbs/fi") + '\0' + "les/\r\n/bbs/files/\r\n/bbs/more/\r\n",
       "Warning: download directory not found: \"/bbs/fi\\x00les/\"\n", allthree},
      {"an empty file", "", "Warning: no download directories\n",
       row(1, "ANN", 0, " 0.00", 0, 0xB2) + row(2, "SYSOP", 0, " 0.00", 0, 0xB1) +
           row(3, "BOB", 0, " 0.00", 0, 0xB0)},
      {"a file of a Ctrl-Z", "\x1a/bbs/files/\r\n", "Warning: no download directories\n",
       row(1, "ANN", 0, " 0.00", 0, 0xB2) + row(2, "SYSOP", 0, " 0.00", 0, 0xB1) +
           row(3, "BOB", 0, " 0.00", 0, 0xB0)},
  };
  for (const warningcase& c : cases) {
    board b;
    // The absolute prefixes replace the board's own relative ones. Where a case has a bad entry,
    // the good directories are listed too, so the sizes are still found and the bulletin is
    // allthree.
    b.write("dlpath.txt", c.dlpath);
    EXPECT_EQ(b.run(), 0) << c.what;
    // No onhost here: the names come out of the dlpath file, not from the run, and the cases that
    // differ on Windows choose their text themselves.
    EXPECT_EQ(b.rows, c.warnings + finished) << c.what;
    EXPECT_EQ(b.read("graph/dndat1"), c.bulletin) << c.what;
  }
}

TEST(messages, warningsComeRightAfterTheDlpathFileBeforeAnyLaterMessage) {
  board b;
  b.write("dlpath.txt", "/bbs/gmaes/\r\n");
  // The missing log produces the later message against which the place of the warning is checked.
  b.remove("log.txt");
  EXPECT_EQ(b.run(), 0);
  EXPECT_EQ(b.rows,
            "Warning: download directory not found: \"/bbs/gmaes/\"\n"
            "Error opening downtxtfile\n  \"log.txt\": No such file or directory\n"
            "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n");

  // A read error on line 4 comes after them.
  board c;
  c.write("dlpath.txt", "/bbs/gmaes/\r\n");
  std::string cfg = c.read("dlboard.cfg");
  c.failread("dlboard.cfg", cfg.find("0\r\n1\r\n"));
  EXPECT_EQ(c.run(), 255);
  EXPECT_EQ(c.rows,
            onhost("Warning: download directory not found: \"/bbs/gmaes/\"\n"
                   "Error reading cfgfile\n  \"/bbs/dlboard.cfg\": Input/output error\n"));
}

// The bulletin is the one expected when the mark is skipped; the text in what tells how the result
// would differ if it were taken as data.
struct bomcase {
  const char* what;
  std::string file;
  std::string bulletin;
};

TEST(messages, aByteOrderMarkAtTheStartOfAnyInputIsPassedOver) {
  const bomcase cases[] = {
      {"the configuration (else its first number reads as 0)", "dlboard.cfg", allthree},
      {"the dlpath file (else its first directory is not found)", "dlpath.txt", allthree},
      {"the transfer log (else its first line has no tag)", "log.txt", allthree},
      {"the exclusion file (else SYSOP is counted)", "dlboard.exc", withoutsysop},
  };
  for (const bomcase& c : cases) {
    board b;
    // The exclusion file is written first and then removed again unless it is the input under
    // test, so that the read below finds it and the other cases still rank SYSOP.
    b.write("dlboard.exc", "SYSOP\r\n");
    if (c.file != "dlboard.exc") b.remove("dlboard.exc");
    // The three bytes are the UTF-8 byte-order mark, put before the otherwise unchanged contents.
    b.write(c.file, "\xEF\xBB\xBF" + b.read(c.file));
    EXPECT_EQ(b.run(), 0) << c.what;
    // Rows equal to finished also rule out a warning about a first directory with the mark in its
    // name.
    EXPECT_EQ(b.rows, finished) << c.what;
    EXPECT_EQ(b.read("graph/dndat1"), c.bulletin) << c.what;
  }
}

struct exclusioncase {
  const char* what;
  // An absent file and an empty one are separate cases, so nullptr and "" must not be merged.
  const char* dlboardexc;  // nullptr: no such file
  const char* ulboardexc;
  std::string dndat1;
  // What the upload run should have counted, compared as data and not as a bulletin.
  std::vector<tally> uploads;
};

TEST(messages, anExclusionFileLeavesItsUsersOutOfEverything) {
  // CAL's one upload is GAME.ZIP, 1000 bytes.
  const std::vector<tally> cal{{"CAL", 1, 1000}};
  const exclusioncase cases[] = {
      {"no exclusion file: the run is as ever", nullptr, nullptr, allthree, cal},
      {"an empty one", "", "", allthree, cal},
      {"one of blank lines only", "\r\n  \r\n", "", allthree, cal},
      {"SYSOP left out: the shares are of the others' bytes", "SYSOP\r\n", nullptr, withoutsysop,
       cal},
      {"a name is compared whole, case and blanks included", "sysop\r\nSYSOP \r\n SYSOP\r\nSYS\r\n",
       nullptr, allthree, cal},
      {"everybody left out", "BOB\r\nSYSOP\r\nANN\r\n", "CAL\r\n", "", {}},
      {"each program reads its own file", "CAL\r\n", "SYSOP\r\n", allthree, cal},
  };
  for (const exclusioncase& c : cases) {
    board down;
    // Both lists are written for both runs, so a program that read the other's list would give a
    // different result: CAL in dlboard.exc must not touch the uploads, nor SYSOP in ulboard.exc
    // the downloads.
    if (c.dlboardexc) down.write("dlboard.exc", c.dlboardexc);
    if (c.ulboardexc) down.write("ulboard.exc", c.ulboardexc);
    EXPECT_EQ(down.run(), 0) << c.what;
    // The counter still ends at 5: the lines of users left out are read and counted, though they
    // add to no total.
    EXPECT_EQ(down.rows, finished) << c.what;
    EXPECT_EQ(down.read("graph/dndat1"), c.dndat1) << c.what;

    board up;
    if (c.dlboardexc) up.write("dlboard.exc", c.dlboardexc);
    if (c.ulboardexc) up.write("ulboard.exc", c.ulboardexc);
    EXPECT_EQ(up.run(uploadvariant), 0) << c.what;
    EXPECT_EQ(tallies(up.state.results.users), c.uploads) << c.what;
    // The grand total is checked apart from the users, since bytes of a user left out could stay
    // in it unnoticed and lower everyone's share.
    EXPECT_EQ(up.state.results.users.grandtotal, c.uploads.empty() ? 0u : 1000u) << c.what;
  }
}

TEST(messages, aListedUsersLinesCostNoLookUp) {
  board all;
  // ASSERT stops the test here, as comparing the look-ups of a run that failed would mean nothing.
  ASSERT_EQ(all.run(), 0);
  board some;
  some.write("dlboard.exc", "SYSOP\r\n");
  ASSERT_EQ(some.run(), 0);
  // SYSOP's is the only line naming S.ZIP: one look-up fewer, and no entry.
  EXPECT_EQ(some.files.lookups + 1, all.files.lookups);
  // The order matters in this comparison: ANN with 1000 bytes stands before BOB with 500.
  EXPECT_EQ(tallies(some.state.results.users),
            (std::vector<tally>{{"ANN", 1, 1000}, {"BOB", 1, 500}}));
  EXPECT_EQ(some.state.results.users.grandtotal, 1500u);
}

}  // namespace
