// The tally end to end: the built programs on a scratch BBS.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/headlessconsole.h"
#include "run/driver.h"
#include "support/childrun.h"
#include "support/expectedrow.h"
#include "support/fakeconsole.h"
#include "support/fakefiles.h"
#include "support/scratch.h"
#include "support/tallybbs.h"
#include "support/tallies.h"

namespace {

TEST(tallyprograms, eachProgramCountsItsOwnKind) {
  scratchdir dir;
  maketallybbs(dir, todaylogdate());
  childresult down = runchild(DLBOARD_BIN, {}, dir.root);
  EXPECT_EQ(down.status, 0);
  EXPECT_EQ(down.out, "");
  EXPECT_EQ(down.err, "Processing download.txt [11   ]\nSorting users.\nWriting bulletin(s).\n");
  EXPECT_EQ(dir.read("graph/dndat1"), tallydndat);

  childresult up = runchild(ULBOARD_BIN, {}, dir.root, "dumb");
  EXPECT_EQ(up.status, 0);
  EXPECT_EQ(up.out, "");
  EXPECT_EQ(up.err, "Processing download.txt [11   ]\nSorting users.\nWriting bulletin(s)\n");
  EXPECT_EQ(dir.read("graph/updat1"), tallyupdat);
  EXPECT_EQ(dir.read("graph/dndat1"), tallydndat);
}

TEST(tallyprograms, aLogThatCannotBeOpenedListsNoUsers) {
  scratchdir dir;
  maketallybbs(dir, todaylogdate());
  std::remove(dir.path("log.txt").c_str());
  childresult run = runchild(DLBOARD_BIN, {}, dir.root);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Error opening downtxtfile\n  \"log.txt\": No such file or directory\n"
            "Processing download.txt [     ]\nSorting users.\nWriting bulletin(s).\n");
  EXPECT_EQ(dir.read("graph/dndat1"), "");
}

TEST(tallyprograms, manyDownloadDirectoriesWithinTheHandleLimit) {
#ifdef _WIN32
  GTEST_SKIP() << "needs /bin/sh and ulimit -n; a Windows directory holds no handle";
#endif
  // More distinct directories than the file handles the process may hold,
  // under the usual limit and a low one: the run keeps handles for some and
  // asks by whole path for the rest, so it still finds its files.
  scratchdir dir;
  maketallybbs(dir, todaylogdate());
  std::string dlpath;
  for (int i = 0; i < 1100; ++i) {
    std::string name = "dir" + std::to_string(i);
    dir.mkdir(name);
    dlpath += name + "\\\r\n";
  }
  dir.write("dir1099/ONLY.ZIP", std::string(4000, 'o'));
  dir.write("dir3/EARLY.ZIP", std::string(1000, 'e'));
  dir.write("dlpath.txt", dlpath);
  dir.write("log.txt", "(D),ANN," + todaylogdate() + ",1,ONLY.ZIP\r\n(D),BOB," + todaylogdate() +
                           ",1,EARLY.ZIP\r\n");
  for (const char* limit : {"1024", "64"}) {
    childresult run = runchild(
        "/bin/sh", {"-c", std::string("ulimit -n ") + limit + " && exec \"$0\"", DLBOARD_BIN},
        dir.root);
    EXPECT_EQ(run.status, 0) << limit;
    EXPECT_EQ(run.err, "Processing download.txt [3    ]\nSorting users.\nWriting bulletin(s).\n")
        << limit;
    EXPECT_EQ(dir.read("graph/dndat1"),
              "  1. ANN                 @POS:21@[      4000] @POS:32@[         1] [80.00]@POS:60@" +
                  blocks(16) + blocks(1) + "\r\n" +
                  "  2. BOB                 @POS:21@[      1000] @POS:32@[         1] [20.00]@POS:60@" +
                  blocks(4) + blocks(1) + "\r\n")
        << limit;
  }
}

}  // namespace
