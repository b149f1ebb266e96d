// The demo BBS run by demo/run with the built programs: its bulletins,
// byte for byte, as worked out by hand from demo/bbs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/expectedrow.h"
#include "support/scratch.h"

namespace {

// demo/run with the built programs, their directory given as the caller
// likes it (absolute, or relative to where the script is started).
void rundemo(const scratchdir& dir, bool relative) {
  std::string bindir = DLBOARD_BIN;
  bindir = bindir.substr(0, bindir.rfind('/'));
  std::string command;
  if (relative) {
    std::string parent = bindir.substr(0, bindir.rfind('/'));
    command = "cd '" + parent + "' && bash " SOURCE_DIR "/demo/run --bindir '" +
              bindir.substr(parent.size() + 1) + "/./' --keep '" + dir.path("bbs") + "'";
  } else {
    command = "bash " SOURCE_DIR "/demo/run --bindir '" + bindir + "' --keep '" +
              dir.path("bbs") + "'";
  }
  command += " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(demo, bulletinsAreTheOnesWorkedOutByHand) {
#ifdef _WIN32
  GTEST_SKIP() << "needs bash for demo/run; tests/platforms/samebytes.sh runs the Windows "
                  "programs on the demo BBS";
#endif
  for (bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "relative --bindir" : "absolute --bindir");
    scratchdir dir;
    rundemo(dir, relative);

    // Downloads: Ann 40000 + 10000 in 2 files, Bob 40000 (his other dates lie
    // outside the window), Fay 10000, Cat 5000 (found only in the second
    // directory), Dan 0 (no such file); 105000 bytes in all. SYSOP and GUEST
    // are left out by dlboard.exc, SYSOP's upload by ulboard.exc.
    const std::string dndat1 =
        "@X0F  1. @X0BAnn Archer          @POS:21@@X08[@X0E     50000@X08] @POS:32@@X08[@X0A         2@X08] @X08[@X0D47.62@X08]@POS:60@@X0C" + blocks(10) + "@X0C\xDB\r\n"
        "@X0F  2. @X0BBob Baker           @POS:21@@X08[@X0E     40000@X08] @POS:32@@X08[@X0A         1@X08] @X08[@X0D38.10@X08]@POS:60@@X0C" + blocks(8) + "@X0C\xDB\r\n"
        "@X0F  3. @X0BFay Fox of the Far  @POS:21@@X08[@X0E     10000@X08] @POS:32@@X08[@X0A         1@X08] @X08[@X0D 9.52@X08]@POS:60@@X0C" + blocks(2) + "@X0C\xDB\r\n"
        "@X0F  4. @X0BCat Cole            @POS:21@@X08[@X0E      5000@X08] @POS:32@@X08[@X0A         1@X08] @X08[@X0D 4.76@X08]@POS:60@@X0C" + blocks(1) + "@X0C\xDB\r\n"
        "@X0F  5. @X0BDan Dee             @POS:21@@X08[@X0E         0@X08] @POS:32@@X08[@X0A         1@X08] @X08[@X0D 0.00@X08]@POS:60@@X0C\xDB\r\n";
    const std::string dndat2 =
        "@X07  1. @X07Ann Archer          @POS:21@@X07[@X07     50000@X07] @POS:32@@X07[@X07         2@X07] @X07[@X0747.62@X07]@POS:60@@X09" + blocks(10) + "@X09\xDB\r\n"
        "@X07  2. @X07Bob Baker           @POS:21@@X07[@X07     40000@X07] @POS:32@@X07[@X07         1@X07] @X07[@X0738.10@X07]@POS:60@@X09" + blocks(8) + "@X09\xDB\r\n"
        "@X07  3. @X07Fay Fox of the Far  @POS:21@@X07[@X07     10000@X07] @POS:32@@X07[@X07         1@X07] @X07[@X07 9.52@X07]@POS:60@@X09" + blocks(2) + "@X09\xDB\r\n"
        "@X07  4. @X07Cat Cole            @POS:21@@X07[@X07      5000@X07] @POS:32@@X07[@X07         1@X07] @X07[@X07 4.76@X07]@POS:60@@X09" + blocks(1) + "@X09\xDB\r\n"
        "@X07  5. @X07Dan Dee             @POS:21@@X07[@X07         0@X07] @POS:32@@X07[@X07         1@X07] @X07[@X07 0.00@X07]@POS:60@@X09\xDB\r\n";
    // Uploads: Eve 10000 + 40000 (DOOM.ZIP of the first directory, not the
    // second's 77777), Cat 5000; 55000 bytes in all.
    const std::string updat1 =
        "@X0E  1. @X0FEve Evans           @POS:21@@X08[@X0A     50000@X08] @POS:32@@X08[@X0B         2@X08] @X08[@X0D90.91@X08]@POS:60@@X0C" + blocks(18) + "@X0C\xDB\r\n"
        "@X0E  2. @X0FCat Cole            @POS:21@@X08[@X0A      5000@X08] @POS:32@@X08[@X0B         1@X08] @X08[@X0D 9.09@X08]@POS:60@@X0C" + blocks(2) + "@X0C\xDB\r\n";

    EXPECT_EQ(dir.read("bbs/graph/dndat1"), dndat1);
    EXPECT_EQ(dir.read("bbs/graph/dndat2"), dndat2);
    EXPECT_EQ(dir.read("bbs/graph/updat1"), updat1);
    EXPECT_FALSE(dir.exists("bbs/graph/dndat3"));
    EXPECT_FALSE(dir.exists("bbs/graph/updat2"));

    // The Synchronet board, through boardlog: Ann 30000 yesterday (3.19's
    // line, no byte count) and 12000 + 30000 today, Bob 30000 (his failed
    // try left out), Cat 12000 in the session begun yesterday before
    // midnight; 114000 bytes in all. Ann's upload of 8000 is all the
    // uploads.
    const std::string sbbsdndat1 =
        "@X0F  1. @X0BAnn Archer          @POS:21@@X08[@X0E     72000@X08] @POS:32@@X08[@X0A         3@X08] @X08[@X0D63.16@X08]@POS:60@@X0C" + blocks(13) + "@X0C\xDB\r\n"
        "@X0F  2. @X0BBob Baker           @POS:21@@X08[@X0E     30000@X08] @POS:32@@X08[@X0A         1@X08] @X08[@X0D26.32@X08]@POS:60@@X0C" + blocks(5) + "@X0C\xDB\r\n"
        "@X0F  3. @X0BCat Cole            @POS:21@@X08[@X0E     12000@X08] @POS:32@@X08[@X0A         1@X08] @X08[@X0D10.53@X08]@POS:60@@X0C" + blocks(2) + "@X0C\xDB\r\n";
    const std::string sbbsupdat1 =
        "@X0F  1. @X0BAnn Archer          @POS:21@@X08[@X0E      8000@X08] @POS:32@@X08[@X0A         1@X08] @X08[@X0D100.00@X08]@POS:60@@X0C" + blocks(20) + "@X0C\xDB\r\n";
    EXPECT_EQ(dir.read("bbs/sbbs/graph/dndat1"), sbbsdndat1);
    EXPECT_EQ(dir.read("bbs/sbbs/graph/updat1"), sbbsupdat1);
  }
}

}  // namespace
