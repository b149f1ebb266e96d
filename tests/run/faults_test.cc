// Faults at every point of a run, in-process: a read of each input failing
// after any number of bytes, a bulletin write failing after any number of
// bytes, a commit failing. Each gives its exact message and status, and no
// bulletin is left torn or changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headlessconsole.h"
#include "run/driver.h"
#include "support/childrun.h"
#include "support/expectedrow.h"
#include "support/fakefiles.h"
#include "support/inprocess.h"
#include "support/scratch.h"
#include "support/tallies.h"

namespace {

const styleline first = styletokens("R N B C P G F X");
const styleline second = styletokens("r n b c p g f x");

// ANN, BOB and CAL as both bulletins rank them.
std::string newbulletin(const styleline& style) {
  return expectedrow({1, "ANN", 1000, 1, "66.67", 13, fullblock}, style) +
         expectedrow({2, "BOB", 500, 1, "33.33", 7, fullblock}, style) +
         expectedrow({3, "CAL", 0, 1, " 0.00", 0, fullblock}, style);
}

const std::string newdndat1 = newbulletin(first);
const std::string newdndat2 = newbulletin(second);
const std::string olddndat1 = "the old first bulletin\r\n";
const std::string olddndat2 = "the old second bulletin\r\n";
const std::string finished = "Processing download.txt [5    ]\nSorting users.\nWriting bulletin(s).\n";
// The row after each message: the file it is about and the system's text.
const std::string cfgreaderror =
    "Error reading cfgfile\n  \"<root>/dlboard.cfg\": Input/output error\n";
const std::string nospace = "Error writing bulletin file:: No space left on device\n"
                            "  \"<root>/graph/dndat1\": No space left on device\n";

// A BBS in a scratch directory on 15 March 1994, with two old bulletins,
// run in-process with the fake files; stderr's rows are captured.
struct board {
  scratchdir dir;
  fakefiles files;
  fixedclock clock{{1994, 3, 15}};
  std::string rows;

  board() {
    files.workingdir = dir.root;
    dir.write("graph/dndat1", olddndat1);
    dir.write("graph/dndat2", olddndat2);
    dir.write("files/GAME.ZIP", std::string(1000, 'g'));
    dir.write("more/B.ZIP", std::string(500, 'b'));
    dir.write("dlpath.txt", dir.path("files") + "/\r\n" + dir.path("more") + "/\r\n");
    dir.write("log.txt",
              "(D),ANN,03-15-1994,1,GAME.ZIP\r\n(D),BOB,03-01-1994,1,B.ZIP\r\n"
              "(U),DEE,03-02-1994,1,GAME.ZIP\r\n(D),CAL,02-20-1994,1,NONE.ZIP\r\n");
    dir.write("dlboard.cfg", "10\r\n" + dir.path("log.txt") + "\r\n" + dir.path("dlpath.txt") +
                                 "\r\n0\r\n2\r\nR N B C P G F X\r\nr n b c p g f x\r\n");
  }
  int run() {
    headlessconsole screen{[this](std::string_view row) { rows += row; }};
    runstate state;
    return runinprocess(downloadvariant, screen, files, clock, state);
  }
  // The names in the graph directory; a temporary file would show.
  std::vector<std::string> graph() const { return listing(dir.path("graph")); }
};

const std::vector<std::string> bothbulletins{"dndat1", "dndat2"};

// The offsets just after each LF of text: a line is read whole once the
// reads have given that many bytes.
std::vector<std::size_t> lineends(const std::string& text) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ends.push_back(i + 1);
  }
  return ends;
}

TEST(faults, aConfigurationReadFailingAfterAnyNumberOfBytesStopsWithItsMessage) {
  const std::string cfg = board().dir.read("dlboard.cfg");
  std::vector<std::size_t> ends = lineends(cfg);
  ASSERT_EQ(ends.size(), 7u);
  for (std::size_t after = 0; after <= cfg.size(); ++after) {
    board b;
    b.files.failreadsuffix = "dlboard.cfg";
    b.files.failreadafter = after;
    // The first line not whole within the bytes given is the one that fails.
    std::size_t failing = static_cast<std::size_t>(
        std::find_if(ends.begin(), ends.end(), [after](std::size_t end) { return end > after; }) -
        ends.begin());
    int status = b.run();
    SCOPED_TRACE("read fails after " + std::to_string(after) + " bytes, on line " +
                 std::to_string(failing + 1));
    if (failing < 5) {
      EXPECT_EQ(status, 255);
      EXPECT_EQ(b.rows, b.dir.rooted(cfgreaderror));
      EXPECT_EQ(b.dir.read("graph/dndat1"), olddndat1);
    } else if (failing == 5) {
      EXPECT_EQ(status, 255);
      EXPECT_EQ(b.rows, b.dir.rooted(finished + cfgreaderror));
      EXPECT_EQ(b.dir.read("graph/dndat1"), olddndat1);
    } else if (failing == 6) {
      // The style line of the second bulletin: the first stays complete.
      EXPECT_EQ(status, 255);
      EXPECT_EQ(b.rows, b.dir.rooted(finished + cfgreaderror));
      EXPECT_EQ(b.dir.read("graph/dndat1"), newdndat1);
    } else {
      // Every line the run needs was read: nothing after the last style
      // line is asked for.
      EXPECT_EQ(status, 0);
      EXPECT_EQ(b.rows, finished);
      EXPECT_EQ(b.dir.read("graph/dndat1"), newdndat1);
    }
    EXPECT_EQ(b.dir.read("graph/dndat2"), failing == 7 ? newdndat2 : olddndat2);
    EXPECT_EQ(b.graph(), bothbulletins);
  }
}

TEST(faults, aDlpathReadFailingAfterAnyNumberOfBytesChangesNoBulletin) {
  const std::string dlpath = board().dir.read("dlpath.txt");
  for (std::size_t after = 0; after <= dlpath.size(); ++after) {
    board b;
    b.files.failreadsuffix = "dlpath.txt";
    b.files.failreadafter = after;
    SCOPED_TRACE("read fails after " + std::to_string(after) + " bytes");
    EXPECT_EQ(b.run(), 254);
    EXPECT_EQ(b.rows, b.dir.rooted("Error reading dlpath file\n"
                                   "  \"<root>/dlpath.txt\": Input/output error\n"));
    EXPECT_EQ(b.dir.read("graph/dndat1"), olddndat1);
    EXPECT_EQ(b.dir.read("graph/dndat2"), olddndat2);
    EXPECT_EQ(b.graph(), bothbulletins);
  }
}

TEST(faults, aLogReadFailingAfterAnyNumberOfBytesChangesNoBulletin) {
  const std::string log = board().dir.read("log.txt");
  std::vector<std::size_t> ends = lineends(log);
  for (std::size_t after = 0; after <= log.size(); ++after) {
    board b;
    b.files.failreadsuffix = "log.txt";
    b.files.failreadafter = after;
    // The counter shows the lines read whole before the failing read.
    std::size_t lines = static_cast<std::size_t>(
        std::count_if(ends.begin(), ends.end(), [after](std::size_t end) { return end <= after; }));
    std::string counter = lines == 0 ? "     ]" : std::to_string(lines + 1) + "    ]";
    SCOPED_TRACE("read fails after " + std::to_string(after) + " bytes");
    EXPECT_EQ(b.run(), 255);
    EXPECT_EQ(b.rows, b.dir.rooted("Processing download.txt [" + counter +
                                   "\nError reading downtxtfile\n"
                                   "  \"<root>/log.txt\": Input/output error\n"));
    EXPECT_EQ(b.dir.read("graph/dndat1"), olddndat1);
    EXPECT_EQ(b.dir.read("graph/dndat2"), olddndat2);
    EXPECT_EQ(b.graph(), bothbulletins);
  }
}

TEST(faults, aBulletinWriteFailingAfterAnyNumberOfBytesLeavesTheOldOneWhole) {
  for (const char* failing : {"dndat1", "dndat2"}) {
    const std::string& bulletin = failing == std::string("dndat1") ? newdndat1 : newdndat2;
    // Every length short of the whole bulletin, then a commit that fails.
    for (std::size_t after = 0; after <= bulletin.size(); ++after) {
      board b;
      b.files.failwritesuffix = failing;
      b.files.failwriteafter = after;
      b.files.failcommit = after == bulletin.size();
      SCOPED_TRACE(std::string(failing) + (b.files.failcommit ? ": the commit fails"
                                                              : ": a write fails after " +
                                                                    std::to_string(after) + " bytes"));
      EXPECT_EQ(b.run(), 255);
      std::string detail = nospace;
      detail.replace(detail.rfind("dndat1"), 6, failing);
      EXPECT_EQ(b.rows, b.dir.rooted(finished + detail));
      EXPECT_EQ(b.dir.read("graph/dndat1"), failing == std::string("dndat1") ? olddndat1 : newdndat1);
      EXPECT_EQ(b.dir.read("graph/dndat2"), olddndat2);
      EXPECT_EQ(b.graph(), bothbulletins);
    }
  }
}

TEST(faults, aLongBulletinFailingInAnyOfItsPiecesLeavesTheOldOneWhole) {
  // 3000 users make a bulletin of several pieces; a failure in any piece,
  // the last byte included, leaves the old bulletin whole.
  board b0;
  std::string log;
  for (int u = 0; u < 3000; ++u) log += "(D),USER" + std::to_string(u) + ",03-15-1994,1,GAME.ZIP\r\n";
  auto makelong = [&log](board& b) {
    b.dir.write("log.txt", log);
    b.dir.write("dlboard.cfg", "4294967295\r\n" + b.dir.path("log.txt") + "\r\n" +
                                   b.dir.path("dlpath.txt") + "\r\n0\r\n1\r\nR N B C P G F X\r\n");
  };
  makelong(b0);
  ASSERT_EQ(b0.run(), 0);
  const std::size_t size = b0.dir.read("graph/dndat1").size();
  ASSERT_GT(size, 3u * 65536);
  std::vector<std::size_t> offsets{0, size - 1};
  for (std::size_t after = 1; after < size; after += 7919) offsets.push_back(after);
  for (std::size_t after : offsets) {
    board b;
    makelong(b);
    b.files.failwritesuffix = "dndat1";
    b.files.failwriteafter = after;
    SCOPED_TRACE("a write fails after " + std::to_string(after) + " bytes");
    EXPECT_EQ(b.run(), 255);
    EXPECT_EQ(b.rows, b.dir.rooted("Processing download.txt [3001 ]\nSorting users.\n"
                                   "Writing bulletin(s).\n" + nospace));
    EXPECT_EQ(b.dir.read("graph/dndat1"), olddndat1);
    EXPECT_EQ(b.graph(), bothbulletins);
  }
}

TEST(faults, runningOutOfMemoryAnywhereEndsTheRunWithAMessage) {
  // Whatever was being read or written, the run says so, changes no
  // bulletin, leaves no temporary file and closes everything it opened.
  const struct {
    const char* what;
    const char* suffix;
    std::string rows;
  } cases[] = {
      {"reading the configuration", "dlboard.cfg", "Out of memory\n"},
      {"reading the dlpath file", "dlpath.txt", "Out of memory\n"},
      {"reading the log", "log.txt", "Processing download.txt [     ]\nOut of memory\n"},
      // On a look-up thread: the run learns of it when the scan is done.
      {"looking a file up", "B.ZIP", "Processing download.txt [5    ]\nOut of memory\n"},
      {"writing the first bulletin", "dndat1", finished + "Out of memory\n"},
      {"writing the second bulletin", "dndat2", finished + "Out of memory\n"},
  };
  // Either the memory itself runs out, or a table or a name would grow past
  // the largest size of the system's types (within reach on 32 bits).
  for (bool outofsizes : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(outofsizes ? "std::length_error" : "std::bad_alloc");
      board b;
      b.files.outofmemorysuffix = c.suffix;
      b.files.outofsizes = outofsizes;
      int before = openhandles();
      EXPECT_EQ(b.run(), 255) << c.what;
      EXPECT_EQ(openhandles(), before) << c.what;
      EXPECT_EQ(b.rows, c.rows) << c.what;
      EXPECT_EQ(b.dir.read("graph/dndat1"), olddndat1) << c.what;
      EXPECT_EQ(b.dir.read("graph/dndat2"), olddndat2) << c.what;
      EXPECT_EQ(b.graph(), bothbulletins) << c.what;
    }
  }
}

TEST(faults, runningOutOfMemoryOnTheTallyThreadEndsTheRunWithAMessage) {
  // More counted lines than one batch, so a thread of its own credits them,
  // and the last line's look-up fails: the run learns of it when the scan
  // is done, and ends as any other run out of memory.
  board b;
  std::string log;
  for (int i = 0; i < 6000; ++i) log += "(D),ANN,03-15-1994,1,GAME.ZIP\r\n";
  log += "(D),BOB,03-15-1994,1,B.ZIP\r\n";
  b.dir.write("log.txt", log);
  b.files.outofmemorysuffix = "B.ZIP";
  int before = openhandles();
  EXPECT_EQ(b.run(), 255);
  EXPECT_EQ(openhandles(), before);
  EXPECT_EQ(b.rows, "Processing download.txt [6002 ]\nOut of memory\n");
  EXPECT_EQ(b.dir.read("graph/dndat1"), olddndat1);
  EXPECT_EQ(b.graph(), bothbulletins);
}

TEST(faults, aLookupFailingForAReasonOfTheRunStopsItBeforeAnyBulletin) {
  // Out of handles even with one look-up at a time, or an I/O error: a
  // length that could not be measured is not a file that is not there, so
  // no bulletin is written with it. The row names the path the run asked
  // for (B.ZIP is asked of files/ first).
  const struct {
    const char* what;
    measured outcome;
    const char* error;
    unsigned threads;
  } cases[] = {
      {"out of handles", measured::exhausted, "Too many open files", 0},
      {"out of handles, one worker", measured::exhausted, "Too many open files", 1},
      {"an I/O error", measured::failed, "Input/output error", 0},
      {"an I/O error, one worker", measured::failed, "Input/output error", 1},
  };
  for (const auto& c : cases) {
    board b;
    b.files.failmeasuresuffix = "B.ZIP";
    b.files.failmeasure = c.outcome;
    b.files.failmeasureerror = c.error;
    headlessconsole screen{[&b](std::string_view row) { b.rows += row; }};
    runstate state;
    runhost host{screen, b.files, b.clock, {c.threads}};
    int before = openhandles();
    int status = runprogram(downloadvariant, host, state);
    screen.finish();
    EXPECT_EQ(status, 255) << c.what;
    EXPECT_EQ(openhandles(), before) << c.what;
    EXPECT_EQ(b.rows, b.dir.rooted("Processing download.txt [5    ]\nError measuring file\n"
                                   "  \"<root>/files/B.ZIP\": " +
                                   std::string(c.error) + "\n"))
        << c.what;
    EXPECT_EQ(b.dir.read("graph/dndat1"), olddndat1) << c.what;
    EXPECT_EQ(b.dir.read("graph/dndat2"), olddndat2) << c.what;
    EXPECT_EQ(b.graph(), bothbulletins) << c.what;
  }
}

}  // namespace
