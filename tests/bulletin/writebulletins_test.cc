/*
 * Runs writeandreport against in-memory files and compares the bulletins it leaves behind byte for
 * byte. A test fills a writer with style lines, users in rank order and a grand total, calls
 * write, then looks at the files, the screen, the status and whether the configuration was closed.
 * styles has to come before write, since it opens the configuration that write reads from. The
 * cases follow what passes from row to row and from bulletin to bulletin: the previous bar, the
 * end character and the next style line. The rest cover limits, empty lists and read errors.
 */
#include "bulletin/writebulletins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/expectedrow.h"
#include "support/fakeconsole.h"
#include "support/inprocess.h"
#include "support/memfiles.h"

namespace {

// A graph directory, a configuration read up to its style lines, and a
// ranked table built by hand, all in memory: the replace itself is the real
// disk's, tested with it.
struct writer {
  memfiles files;
  fakeconsole screen;
  configfile config;
  usertable table;

  writer() { files.adddirectory("graph"); }

  // Opening consumes the header and leaves the configuration at its first style line, which the
  // first bulletin will take. A failure injected by a test must therefore lie past the header, or
  // the check here fails.
  void styles(std::string_view lines) {
    files.addfile("dlboard.cfg", configheader + std::string(lines));
    EXPECT_TRUE(openatstylelines(config, files, "dlboard.cfg"));
  }
  // The arguments run bytes, then count, but the record stores count first. Users are listed in
  // the order they are added, and grandtotal is left to the test.
  void user(std::string name, std::uint64_t bytes, std::uint64_t count) {
    table.entries.push_back({count, bytes, std::move(name)});
  }
  // Each bulletin's number is appended to "graph/dndat". The check on open outputs sits here so
  // that it also covers the runs that end in an error.
  int write(std::uint32_t toplimit, std::uint32_t bulletincount) {
    int status = writeandreport(config, table, toplimit, bulletincount, "graph/dndat", files,
                                screen);
    EXPECT_EQ(files.openoutputs(), 0u) << "a bulletin is neither committed nor abandoned";
    return status;
  }
  // Looks from both sides: the configuration has let go of its input, and the file system counts
  // no input still open.
  bool configclosed() const { return !config.file.input.held() && files.openinputs() == 0; }
  std::string read(const std::string& name) const { return files.contents(name); }
  // Comparing the whole listing also catches stray files that a check of the expected names would
  // miss.
  std::vector<std::string> graph() const { return files.listing("graph"); }
};

// Bytes come before count here, in the order user takes them.
struct rankrow {
  const char* name;
  std::uint64_t bytes;
  std::uint64_t count;
  std::string row;
};

// The bar is the share divided by 5, rounded: 13.00 gives 2.6 and so 3 blocks, 12.00 gives 2.4 and
// so 2. A row whose bar equals the previous one moves one step along 0xDB, 0xB2, 0xB1, 0xB0 and
// stays at the last; a different bar goes back to 0xDB.
TEST(writebulletins, endCharactersRunOnWithEqualBarsAndRestartOnANewOne) {
  // rank: bytes of 100000, printed share, bar length, endindex, end character
  const rankrow ranks[] = {
      // 1: 17.00, bar 3, endindex 0 (the call starts from 0), 0xDB
      {"Sample User", 17000, 12,
       "R~  1. N~Sample User         @POS:21@F~[B~     17000F~] @POS:32@F~[C~        12F~] "
       "F~[P~17.00F~]@POS:60@G~\xDB\xDB\xDBG~\xDB\r\n"},
      // 2: 16.00, bar 3, endindex 1, 0xB2
      {"User Two", 16000, 11,
       "R~  2. N~User Two            @POS:21@F~[B~     16000F~] @POS:32@F~[C~        11F~] "
       "F~[P~16.00F~]@POS:60@G~\xDB\xDB\xDBG~\xB2\r\n"},
      // 3: 15.00, bar 3, endindex 2, 0xB1
      {"User Three", 15000, 10,
       "R~  3. N~User Three          @POS:21@F~[B~     15000F~] @POS:32@F~[C~        10F~] "
       "F~[P~15.00F~]@POS:60@G~\xDB\xDB\xDBG~\xB1\r\n"},
      // 4: 14.00, bar 3, endindex 3, 0xB0
      {"User Four", 14000, 9,
       "R~  4. N~User Four           @POS:21@F~[B~     14000F~] @POS:32@F~[C~         9F~] "
       "F~[P~14.00F~]@POS:60@G~\xDB\xDB\xDBG~\xB0\r\n"},
      // 5: 13.00, bar 3, endindex stays 3, 0xB0
      {"User Five", 13000, 8,
       "R~  5. N~User Five           @POS:21@F~[B~     13000F~] @POS:32@F~[C~         8F~] "
       "F~[P~13.00F~]@POS:60@G~\xDB\xDB\xDBG~\xB0\r\n"},
      // 6: 12.00, bar 2, endindex 0, 0xDB
      {"User Six", 12000, 7,
       "R~  6. N~User Six            @POS:21@F~[B~     12000F~] @POS:32@F~[C~         7F~] "
       "F~[P~12.00F~]@POS:60@G~\xDB\xDBG~\xDB\r\n"},
      // 7: 8.00, bar 2, endindex 1, 0xB2
      {"User Seven", 8000, 6,
       "R~  7. N~User Seven          @POS:21@F~[B~      8000F~] @POS:32@F~[C~         6F~] "
       "F~[P~ 8.00F~]@POS:60@G~\xDB\xDBG~\xB2\r\n"},
      // 8: 3.00, bar 1, endindex 0, 0xDB
      {"User Eight", 3000, 5,
       "R~  8. N~User Eight          @POS:21@F~[B~      3000F~] @POS:32@F~[C~         5F~] "
       "F~[P~ 3.00F~]@POS:60@G~\xDBG~\xDB\r\n"},
      // 9: 2.00, bar 0 (no bar, no barstyle before it), endindex 0, 0xDB
      {"User Nine", 2000, 4,
       "R~  9. N~User Nine           @POS:21@F~[B~      2000F~] @POS:32@F~[C~         4F~] "
       "F~[P~ 2.00F~]@POS:60@G~\xDB\r\n"},
  };
  writer w;
  w.styles("R~ N~ B~ C~ P~ G~ F~ S~\r\n");
  std::string expected;
  for (const rankrow& r : ranks) {
    w.user(r.name, r.bytes, r.count);
    expected += r.row;
  }
  // The sum of all nine users, so 1000 bytes are one percent.
  w.table.grandtotal = 100000;
  EXPECT_EQ(w.write(9, 1), 0);
  EXPECT_EQ(w.read("graph/dndat1"), expected);
  EXPECT_EQ(w.screen.screen(), "");
  EXPECT_EQ(w.screen.errors, "");
  EXPECT_TRUE(w.configclosed());
  EXPECT_EQ(w.graph(), std::vector<std::string>{"dndat1"});
}

// With nothing to divide by, every share is 0.00 and every bar 0. The previous bar starts at 0 as
// well, so even the first row counts as a repeat and gets 0xB2, not 0xDB. Bulletin 1 ends on 0xB0,
// yet bulletin 2 begins with 0xB2 again: the step along the end characters restarts with each
// bulletin, while the previous bar is kept.
TEST(writebulletins, aGrandtotalOfZeroShowsNoBlocksAndShadesDownInEveryBulletin) {
  writer w;
  w.styles("R N B C P G F X\r\nr n b c p g f x\r\n");
  // Every counted file had length 0.
  w.user("Zero A", 0, 1);
  w.user("Zero B", 0, 1);
  w.user("Zero C", 0, 3);
  w.user("Zero D", 0, 1);
  w.user("Zero E", 0, 2);
  w.table.grandtotal = 0;
  EXPECT_EQ(w.write(10, 2), 0);
  EXPECT_EQ(w.read("graph/dndat1"),
            "R  1. NZero A              @POS:21@F[B         0F] @POS:32@F[C         1F] "
            "F[P 0.00F]@POS:60@G\xB2\r\n"
            "R  2. NZero B              @POS:21@F[B         0F] @POS:32@F[C         1F] "
            "F[P 0.00F]@POS:60@G\xB1\r\n"
            "R  3. NZero C              @POS:21@F[B         0F] @POS:32@F[C         3F] "
            "F[P 0.00F]@POS:60@G\xB0\r\n"
            "R  4. NZero D              @POS:21@F[B         0F] @POS:32@F[C         1F] "
            "F[P 0.00F]@POS:60@G\xB0\r\n"
            "R  5. NZero E              @POS:21@F[B         0F] @POS:32@F[C         2F] "
            "F[P 0.00F]@POS:60@G\xB0\r\n");
  // The first row compares with the last bar of bulletin 1, also 0.
  EXPECT_EQ(w.read("graph/dndat2"),
            "r  1. nZero A              @POS:21@f[b         0f] @POS:32@f[c         1f] "
            "f[p 0.00f]@POS:60@g\xB2\r\n"
            "r  2. nZero B              @POS:21@f[b         0f] @POS:32@f[c         1f] "
            "f[p 0.00f]@POS:60@g\xB1\r\n"
            "r  3. nZero C              @POS:21@f[b         0f] @POS:32@f[c         3f] "
            "f[p 0.00f]@POS:60@g\xB0\r\n"
            "r  4. nZero D              @POS:21@f[b         0f] @POS:32@f[c         1f] "
            "f[p 0.00f]@POS:60@g\xB0\r\n"
            "r  5. nZero E              @POS:21@f[b         0f] @POS:32@f[c         2f] "
            "f[p 0.00f]@POS:60@g\xB0\r\n");
}

struct sharecase {
  const char* what;
  std::vector<rankrow> users;
  std::uint64_t grandtotal;
};

// A bar stops at 20 blocks, and the comparison with the previous row uses the capped length:
// shares of 429496729600 and 200 both draw 20, so the second row gets 0xB2. The first share prints
// as 429496729600.00 although 4294967295 times 100 is 429496729500, because a float that large can
// only hold multiples of 32768. In the last case bytes times 100 no longer fits 64 bits, and the
// share must still be 100.00.
TEST(writebulletins, theTopSharesFillTheBarAndNoMore) {
  const sharecase cases[] = {
      {"one user holding every byte",
       {{"Only", 5000, 4,
         "R  1. NOnly                @POS:21@F[B      5000F] @POS:32@F[C         4F] "
         "F[P100.00F]@POS:60@G" + blocks(20) + "G\xDB\r\n"}},
       5000},
      {"bytes past grandtotal, which no tally gives: shares past 100 still draw 20 blocks",
       {{"Past", 4294967295u, 1,
         "R  1. NPast                @POS:21@F[B4294967295F] @POS:32@F[C         1F] "
         "F[P429496729600.00F]@POS:60@G" + blocks(20) + "G\xDB\r\n"},
        {"Two", 2, 1,
         "R  2. NTwo                 @POS:21@F[B         2F] @POS:32@F[C         1F] "
         "F[P200.00F]@POS:60@G" + blocks(20) + "G\xB2\r\n"}},
       1},
      {"a figure wider than ten columns is written whole, the row one column longer",
       {{"Huge", 12345678901u, 3,
         "R  1. NHuge                @POS:21@F[B12345678901F] @POS:32@F[C         3F] "
         "F[P100.00F]@POS:60@G" + blocks(20) + "G\xDB\r\n"}},
       12345678901u},
      {"the most 64 bits hold, in bytes and in files",
       {{"Most", 18446744073709551615u, 18446744073709551615u,
         "R  1. NMost                @POS:21@F[B18446744073709551615F] @POS:32@"
         "F[C18446744073709551615F] F[P100.00F]@POS:60@G" + blocks(20) + "G\xDB\r\n"}},
       18446744073709551615u},
  };
  for (const sharecase& c : cases) {
    // A new writer per case, so no users or files are left from the one before.
    writer w;
    w.styles("R N B C P G F X\r\n");
    std::string expected;
    for (const rankrow& r : c.users) {
      w.user(r.name, r.bytes, r.count);
      expected += r.row;
    }
    w.table.grandtotal = c.grandtotal;
    EXPECT_EQ(w.write(10, 1), 0) << c.what;
    EXPECT_EQ(w.read("graph/dndat1"), expected) << c.what;
  }
}

// Top has a bar of 3 in each bulletin. In the first it differs from the starting 0 and ends in
// 0xDB; in the second and third it equals the bar carried over and ends in 0xB2. The third is not
// 0xB1, because the step restarts per bulletin.
TEST(writebulletins, thePreviousBarCarriesIntoTheNextBulletin) {
  writer w;
  w.styles("R1~ N1~ B1~ C1~ P1~ G1~ F1~ X\r\nR2~ N2~ B2~ C2~ P2~ G2~ F2~ X\r\n"
           "R3~ N3~ B3~ C3~ P3~ G3~ F3~ X\r\n");
  w.user("Top", 15000, 5);
  w.user("Next", 5000, 1);
  w.table.grandtotal = 100000;
  // A limit of 1 leaves Next out. Its 5 percent would draw a bar of 1, so the carried value must
  // come from the last row written, not the last user in the table.
  EXPECT_EQ(w.write(1, 3), 0);
  EXPECT_EQ(w.read("graph/dndat1"),
            "R1~  1. N1~Top                 @POS:21@F1~[B1~     15000F1~] @POS:32@"
            "F1~[C1~         5F1~] F1~[P1~15.00F1~]@POS:60@G1~\xDB\xDB\xDBG1~\xDB\r\n");
  EXPECT_EQ(w.read("graph/dndat2"),
            "R2~  1. N2~Top                 @POS:21@F2~[B2~     15000F2~] @POS:32@"
            "F2~[C2~         5F2~] F2~[P2~15.00F2~]@POS:60@G2~\xDB\xDB\xDBG2~\xB2\r\n");
  EXPECT_EQ(w.read("graph/dndat3"),
            "R3~  1. N3~Top                 @POS:21@F3~[B3~     15000F3~] @POS:32@"
            "F3~[C3~         5F3~] F3~[P3~15.00F3~]@POS:60@G3~\xDB\xDB\xDBG3~\xB2\r\n");
  EXPECT_EQ(w.graph(), (std::vector<std::string>{"dndat1", "dndat2", "dndat3"}));
}

// rows is the number of rows expected, the smaller of the limit and the three users.
struct limitcase {
  std::uint32_t toplimit;
  std::size_t rows;
};

TEST(writebulletins, toplimitCutsTheListAndAnyLargerLimitListsEveryUser) {
  // Shares of 50.00, 33.33 and 16.67 draw 10, 7 and 3 blocks. No two neighbours are equal, so each
  // row ends in 0xDB.
  const std::string rows[] = {
      "R  1. NA                   @POS:21@F[B       300F] @POS:32@F[C         3F] "
      "F[P50.00F]@POS:60@G" + blocks(10) + "G\xDB\r\n",
      "R  2. NB                   @POS:21@F[B       200F] @POS:32@F[C         2F] "
      "F[P33.33F]@POS:60@G" + blocks(7) + "G\xDB\r\n",
      "R  3. NC                   @POS:21@F[B       100F] @POS:32@F[C         1F] "
      "F[P16.67F]@POS:60@G\xDB\xDB\xDBG\xDB\r\n",
  };
  // 65536 would be 0 in 16 bits, and 4294967295 would be -1 as a signed 32-bit number; either
  // mistake would change the rows listed.
  const limitcase cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {65536, 3}, {4294967295u, 3}};
  for (const limitcase& c : cases) {
    writer w;
    w.styles("R N B C P G F X\r\n");
    w.user("A", 300, 3);
    w.user("B", 200, 2);
    w.user("C", 100, 1);
    w.table.grandtotal = 600;
    EXPECT_EQ(w.write(c.toplimit, 1), 0) << c.toplimit;
    std::string expected;
    for (std::size_t r = 0; r < c.rows; ++r) expected += rows[r];
    EXPECT_EQ(w.read("graph/dndat1"), expected) << c.toplimit;
  }
}

TEST(writebulletins, moreThan65535RowsAreAllWritten) {
  // The row count and index are not 16-bit: 70000 users, every one listed.
  writer w;
  // An empty style line is not the same as a missing one: its line end becomes the first token, so
  // each row starts with CR LF. The expected rows get the same style from styletokens("\n").
  w.styles("\r\n");
  std::string expected;
  // All bars are 0, like the starting value, so 0xDB never comes up: the first two rows take the
  // first two shades and all later ones the third.
  const unsigned char shades[] = {darkshade, mediumshade, lightshade};
  const styleline linebreak = styletokens("\n");
  for (int r = 0; r < 70000; ++r) {
    char name[16];
    // Five digits are enough for 69999, the highest index, and keep the names the same length.
    std::snprintf(name, sizeof name, "U%05d", r);
    w.user(name, 0, 1);
    expected += expectedrow({static_cast<std::uint64_t>(r) + 1, name, 0, 1, " 0.00", 0,
                             shades[std::min(r, 2)]},
                            linebreak);
  }
  EXPECT_EQ(w.write(4294967295u, 1), 0);
  std::string got = w.read("graph/dndat1");
  EXPECT_EQ(got.size(), expected.size());
  // EXPECT_TRUE keeps a failure from printing two texts of about six megabytes each.
  EXPECT_TRUE(got == expected) << "the 70000 rows differ";
}

struct emptycase {
  const char* what;
  std::uint32_t toplimit;
  bool users;
};

// Old contents must go even when there is nothing to list, and the third bulletin, which did not
// exist, is created empty. Only two style lines are given for three bulletins, and the status is
// still 0.
TEST(writebulletins, bulletinsWithoutRowsAreCutToNothing) {
  const emptycase cases[] = {
      {"toplimit 0", 0, true}, {"no users", 10, false}, {"neither", 0, false}};
  for (const emptycase& c : cases) {
    writer w;
    w.styles("R N B C P G F X\r\nR N B C P G F X\r\n");
    w.files.addfile("graph/dndat1", "an old row\r\n");
    w.files.addfile("graph/dndat2", "another old row\r\n");
    if (c.users) {
      w.user("A", 10, 1);
      w.table.grandtotal = 10;
    }
    EXPECT_EQ(w.write(c.toplimit, 3), 0) << c.what;
    EXPECT_EQ(w.read("graph/dndat1"), "") << c.what;
    EXPECT_EQ(w.read("graph/dndat2"), "") << c.what;
    EXPECT_EQ(w.read("graph/dndat3"), "") << c.what;
    EXPECT_TRUE(w.configclosed()) << c.what;
    EXPECT_EQ(w.graph(), (std::vector<std::string>{"dndat1", "dndat2", "dndat3"})) << c.what;
  }
}

// A style line that cannot be read, and the row that says where and why.
const std::string cfgreaderror =
    "Error reading cfgfile\n  \"dlboard.cfg\": Input/output error\n";

// contents holds what bulletins 1 to 3 should contain afterwards: empty where the bulletin was
// replaced, "old k" where the run stopped before it.
struct consumecase {
  std::size_t readable;  // style lines that can be read before a read fails
  int status;
  std::string screen;
  const char* contents[3];
};

// An empty bulletin still takes its own style line: with the reads failing
// after n lines, the bulletin n + 1 is the one that cannot be styled.
TEST(writebulletins, everyBulletinReadsOneStyleLineEvenWithoutRows) {
  const std::string line = "R N B C P G F X\r\n";
  const consumecase cases[] = {
      {0, 255, cfgreaderror, {"old 1", "old 2", "old 3"}},
      {1, 255, cfgreaderror, {"", "old 2", "old 3"}},
      {2, 255, cfgreaderror, {"", "", "old 3"}},
      {3, 0, "", {"", "", ""}},
  };
  for (const consumecase& c : cases) {
    writer w;
    w.files.failreadpath = w.files.absolute("dlboard.cfg");
    // The offset of the first byte after n whole lines. It is set before styles opens the file,
    // and it lies at or past the end of the header, so opening still succeeds.
    w.files.failreadat = configheader.size() + c.readable * line.size();
    w.styles(line + line + line + line);
    // (The names are appended, not prepended: GCC 12 for 32-bit ARM warns
    // falsely of an overlapping copy in "graph/dndat" + std::to_string(k).)
    auto bulletin = [](int k) { return std::string("graph/dndat").append(std::to_string(k)); };
    for (int k = 1; k <= 3; ++k) {
      w.files.addfile(bulletin(k), std::string("old ").append(std::to_string(k)));
    }
    EXPECT_EQ(w.write(0, 3), c.status) << c.readable;
    EXPECT_EQ(w.screen.screen(), c.screen) << c.readable;
    EXPECT_EQ(w.screen.errors, "") << c.readable;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(w.read(bulletin(k)), c.contents[k - 1])
          << c.readable << " lines, bulletin " << k;
    }
    EXPECT_TRUE(w.configclosed()) << c.readable;
    EXPECT_EQ(w.graph(), (std::vector<std::string>{"dndat1", "dndat2", "dndat3"})) << c.readable;
  }
}

// The same stop as above, now with rows. The style line is read before its bulletin is touched, so
// the third keeps its old text, while the first two stay complete. The status is 255 and the
// message appears once, on the screen and not among the errors.
TEST(writebulletins, aReadErrorOnAStyleLineKeepsTheBulletinsBeforeIt) {
  const std::string lines = "R1~ N1~ B1~ C1~ P1~ G1~ F1~ X\r\nR2~ N2~ B2~ C2~ P2~ G2~ F2~ X\r\n";
  writer w;
  w.files.failreadpath = w.files.absolute("dlboard.cfg");
  w.files.failreadat = configheader.size() + lines.size();
  w.styles(lines + "R3~ N3~ B3~ C3~ P3~ G3~ F3~ X\r\n");
  w.files.addfile("graph/dndat3", "the old third bulletin\r\n");
  w.user("Ann", 700, 2);
  w.user("Bob", 300, 1);
  w.table.grandtotal = 1000;
  EXPECT_EQ(w.write(10, 3), 255);
  // Ann's 70 percent draws 14 blocks and Bob's 30 percent 6. The lengths alternate across the
  // bulletins too, so no row repeats the bar before it and each ends in 0xDB.
  EXPECT_EQ(w.read("graph/dndat1"),
            "R1~  1. N1~Ann                 @POS:21@F1~[B1~       700F1~] @POS:32@"
            "F1~[C1~         2F1~] F1~[P1~70.00F1~]@POS:60@G1~" + blocks(14) + "G1~\xDB\r\n"
            "R1~  2. N1~Bob                 @POS:21@F1~[B1~       300F1~] @POS:32@"
            "F1~[C1~         1F1~] F1~[P1~30.00F1~]@POS:60@G1~" + blocks(6) + "G1~\xDB\r\n");
  EXPECT_EQ(w.read("graph/dndat2"),
            "R2~  1. N2~Ann                 @POS:21@F2~[B2~       700F2~] @POS:32@"
            "F2~[C2~         2F2~] F2~[P2~70.00F2~]@POS:60@G2~" + blocks(14) + "G2~\xDB\r\n"
            "R2~  2. N2~Bob                 @POS:21@F2~[B2~       300F2~] @POS:32@"
            "F2~[C2~         1F2~] F2~[P2~30.00F2~]@POS:60@G2~" + blocks(6) + "G2~\xDB\r\n");
  EXPECT_EQ(w.read("graph/dndat3"), "the old third bulletin\r\n");
  EXPECT_EQ(w.screen.screen(), cfgreaderror);
  EXPECT_EQ(w.screen.errors, "");
  EXPECT_TRUE(w.configclosed());
  EXPECT_EQ(w.graph(), (std::vector<std::string>{"dndat1", "dndat2", "dndat3"}));
}

// Past the end of the configuration there is not even a line end to use, so rows begin directly
// with the rank. Running out of lines is no error: the status is 0 and the screen stays empty.
TEST(writebulletins, missingStyleLinesReadAsEightEmptyTokens) {
  writer w;
  w.styles("R N B C P G F X\r\n");
  w.user("Ann", 10, 1);
  w.table.grandtotal = 10;
  EXPECT_EQ(w.write(10, 3), 0);
  EXPECT_EQ(w.read("graph/dndat1"),
            "R  1. NAnn                 @POS:21@F[B        10F] @POS:32@F[C         1F] "
            "F[P100.00F]@POS:60@G" + blocks(20) + "G\xDB\r\n");
  // Ann is the only user, so her 20 blocks equal the bar carried over from the bulletin before,
  // and the end character is 0xB2 in both unstyled bulletins.
  const std::string unstyled = "  1. Ann                 @POS:21@[        10] @POS:32@[         1] "
                               "[100.00]@POS:60@" + blocks(20) + "\xB2\r\n";
  EXPECT_EQ(w.read("graph/dndat2"), unstyled);
  EXPECT_EQ(w.read("graph/dndat3"), unstyled);
  EXPECT_EQ(w.screen.screen(), "");
}

// A count of 0 differs from a limit of 0: the existing bulletin is not emptied but left alone. The
// configuration was opened before the call, so it has to be closed even though no style line is
// read.
TEST(writebulletins, noBulletinsCreateNothingAndStillCloseTheConfiguration) {
  writer w;
  w.styles("R N B C P G F X\r\n");
  w.files.addfile("graph/dndat1", "kept\r\n");
  w.user("Ann", 10, 1);
  w.table.grandtotal = 10;
  EXPECT_EQ(w.write(10, 0), 0);
  EXPECT_EQ(w.read("graph/dndat1"), "kept\r\n");
  EXPECT_EQ(w.graph(), std::vector<std::string>{"dndat1"});
  EXPECT_TRUE(w.configclosed());
  EXPECT_EQ(w.screen.screen(), "");
  EXPECT_EQ(w.screen.errors, "");
}

TEST(writebulletins, aBulletincountAbove32767StopsAt32767) {
#ifdef _WIN32
  GTEST_SKIP() << "65534 bulletins, each flushed to disk before its replace, take longer under "
                  "wine than the test may; the cap is the same code on every platform";
#endif
  // The first value past the cap and the largest possible one. In a signed 16-bit number they
  // would become -32768 and -1.
  for (std::uint32_t count : {32768u, 4294967295u}) {
    writer w;
    // No style lines at all; with a limit of 0 the bulletins are empty in any case, which keeps
    // this many of them cheap.
    w.styles("");
    EXPECT_EQ(w.write(0, count), 0) << count;
    EXPECT_EQ(w.read("graph/dndat32767"), "") << count;
    // The last allowed bulletin exists and the next does not; the listing's size then rules out
    // gaps and extra files.
    EXPECT_EQ(w.files.find("graph/dndat32768"), nullptr) << count;
    EXPECT_EQ(w.graph().size(), 32767u) << count;
    EXPECT_TRUE(w.configclosed()) << count;
  }
}

}  // namespace
