/*
 * Checks the exact bytes that appendrow adds to a string for one ranked user. Each test builds a
 * userrec and a styleline, passes the share, bar length and end character ready made, and compares
 * the whole output, so a misplaced blank, token or line end fails. Two shared styles split the
 * work: one with visible tokens shows where each token goes, one with empty tokens shows how wide
 * each field is. Tables of cases vary the figures, names and tokens, and further tests cover
 * human-readable sizes and a bar of zero.
 */
#include "bulletin/row.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Eight different tokens, so the expected text shows which token stands before which field. S~ is
// the eighth and appears in no expected row.
const styleline tilde{"R~", "N~", "B~", "C~", "P~", "G~", "F~", "S~"};
const styleline bare{};

// The 11-byte name is padded to 19 and followed by one blank; the byte and file figures are
// right-aligned in ten columns, the share in five. Bar 3 gives three 0xDB blocks, and the end
// character is a fourth 0xDB with its own G~ before it.
TEST(appendrow, theWorkedRowIs114Bytes) {
  userrec user{12, 17000, "Sample User"};
  std::string out;
  appendrow(out, 1, user, tilde, 17.0f, 3, 0xDB);
  const std::string expected =
      "R~  1. N~Sample User         @POS:21@F~[B~     17000F~] @POS:32@"
      "F~[C~        12F~] F~[P~17.00F~]@POS:60@G~\xDB\xDB\xDBG~\xDB\r\n";
  EXPECT_EQ(expected.size(), 114u);
  EXPECT_EQ(out, expected);
}

// A share of 0.5 prints as 0.50 behind one blank, to fill five columns. With a bar of 0 the end
// character follows @POS:60@ directly.
TEST(appendrow, appendsAfterWhatIsThere) {
  userrec user{1, 5, "A"};
  std::string out = "before\r\n";
  appendrow(out, 2, user, bare, 0.5f, 0, 0xB2);
  EXPECT_EQ(out, "before\r\n"
                 "  2. A                   @POS:21@[         5] @POS:32@[         1] [ 0.50]"
                 "@POS:60@\xB2\r\n");
}

struct rowcase {
  const char* what;
  std::uint64_t rank;
  std::uint64_t count;
  std::uint64_t bytes;
  // Carries its own length, so the sv cases can hold a NUL inside the name; a plain C string would
  // end there.
  std::string_view name;
  float percent;
  std::uint32_t bar;
  unsigned char endchar;
  std::string expected;
};

// With empty tokens the row is the pieces alone, so each field's width shows.
TEST(appendrow, fieldsKeepTheirColumns) {
  // The 19-column limit counts bytes: ten digits, a NUL and eight letters make 19. The widths of
  // figures are minimums: rank 1000 takes four columns and pushes the rest one to the right, and
  // 4294967296, which 32 bits would turn into 0, is printed in full.
  const rowcase cases[] = {
      {"a name of 19 is followed directly by the code", 1, 1, 100, "ABCDEFGHIJKLMNOPQRS", 1.0f,
       0, 0xDB,
       "  1. ABCDEFGHIJKLMNOPQRS @POS:21@[       100] @POS:32@[         1] [ 1.00]"
       "@POS:60@\xDB\r\n"},
      {"a name of 20 is cut after 19", 1, 1, 100, "ABCDEFGHIJKLMNOPQRST", 1.0f, 0, 0xDB,
       "  1. ABCDEFGHIJKLMNOPQRS @POS:21@[       100] @POS:32@[         1] [ 1.00]"
       "@POS:60@\xDB\r\n"},
      {"a name of 59 is cut after 19", 1, 1, 100,
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 1.0f, 0, 0xDB,
       "  1. xxxxxxxxxxxxxxxxxxx @POS:21@[       100] @POS:32@[         1] [ 1.00]"
       "@POS:60@\xDB\r\n"},
      {"an empty name is 19 blanks", 1, 1, 0, "", 0.0f, 0, 0xB2,
       "  1.                     @POS:21@[         0] @POS:32@[         1] [ 0.00]"
       "@POS:60@\xB2\r\n"},
      {"a NUL is a byte like any other", 1, 1, 0, "A\0B"sv, 0.0f, 0, 0xB2,
       "  1. A\0B                 @POS:21@[         0] @POS:32@[         1] [ 0.00]"
       "@POS:60@\xB2\r\n"s},
      {"a NUL among 25 bytes: still cut to 19", 1, 1, 0, "0123456789\0abcdefghijklmn"sv, 0.0f,
       0, 0xB2,
       "  1. 0123456789\0abcdefgh @POS:21@[         0] @POS:32@[         1] [ 0.00]"
       "@POS:60@\xB2\r\n"s},
      {"code page 437 bytes pass unchanged", 1, 1, 0, "\x8E\x99\tE\x1B", 0.0f, 0, 0xB1,
       "  1. \x8E\x99\tE\x1B               @POS:21@[         0] @POS:32@[         1] [ 0.00]"
       "@POS:60@\xB1\r\n"},
      {"the largest figures fill their ten columns", 1, 4294967295u, 4294967295u, "Max", 50.0f,
       10, 0xDB,
       "  1. Max                 @POS:21@[4294967295] @POS:32@[4294967295] [50.00]@POS:60@"
       "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\r\n"},
      {"rank 999 still fits three columns", 999, 1, 7, "U", 0.0f, 0, 0xB0,
       "999. U                   @POS:21@[         7] @POS:32@[         1] [ 0.00]"
       "@POS:60@\xB0\r\n"},
      {"rank 1000 widens the row", 1000, 1, 7, "U", 0.0f, 0, 0xB0,
       "1000. U                   @POS:21@[         7] @POS:32@[         1] [ 0.00]"
       "@POS:60@\xB0\r\n"},
      {"rank 100000 is not held in 16 bits", 100000, 1, 7, "U", 0.0f, 0, 0xB0,
       "100000. U                   @POS:21@[         7] @POS:32@[         1] [ 0.00]"
       "@POS:60@\xB0\r\n"},
      {"all bytes: six columns and 20 blocks", 1, 3, 900, "Top", 100.0f, 20, 0xDB,
       "  1. Top                 @POS:21@[       900] @POS:32@[         3] [100.00]@POS:60@" +
           std::string(20, '\xDB') + "\xDB\r\n"},
      {"past 2^32 nothing wraps", 1, 4294967296u, 4294967296u, "Big", 50.0f, 10, 0xDB,
       "  1. Big                 @POS:21@[4294967296] @POS:32@[4294967296] [50.00]@POS:60@" +
           std::string(11, '\xDB') + "\r\n"},
      {"wider figures are written whole, each widening the row", 1, 98765432109u,
       12345678901u, "Wide", 50.0f, 10, 0xDB,
       "  1. Wide                @POS:21@[12345678901] @POS:32@[98765432109] [50.00]@POS:60@" +
           std::string(11, '\xDB') + "\r\n"},
  };
  for (const rowcase& c : cases) {
    userrec user{c.count, c.bytes, std::string(c.name)};
    std::string out;
    appendrow(out, c.rank, user, bare, c.percent, c.bar, c.endchar);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

// 5046586573 divided by 2^30 is 4.7, right-aligned in the same ten columns as a plain figure. The
// file count has no unit in either form.
TEST(appendrow, sizesChangeTheByteFigureAndNothingElse) {
  userrec user{12, 5046586573u, "Sample User"};
  std::string out;
  appendrow(out, 1, user, tilde, 17.0f, 3, 0xDB, sizeform::human);
  EXPECT_EQ(out,
            "R~  1. N~Sample User         @POS:21@F~[B~    4.7 GBF~] @POS:32@"
            "F~[C~        12F~] F~[P~17.00F~]@POS:60@G~\xDB\xDB\xDBG~\xDB\r\n");
  userrec most{1, 18446744073709551615u, "Most"};
  out.clear();
  // 16777216.0 TB has 13 characters, so it is written whole and the row grows by three.
  appendrow(out, 1, most, bare, 100.0f, 20, 0xB2, sizeform::human);
  EXPECT_EQ(out, "  1. Most                @POS:21@[16777216.0 TB] @POS:32@[         1] [100.00]"
                 "@POS:60@" + std::string(20, '\xDB') + "\xB2\r\n");
}

struct stylecase {
  const char* what;
  styleline style;
  std::string expected;
};

// The frame token is written six times, before the opening and the closing bracket of three
// fields, so "F\n" gives six CR LF pairs. "%s%d" comes out as it stands: tokens are text, not
// formats.
TEST(appendrow, tokensAreWrittenByteForByteWithEveryLfAsCrLf) {
  const stylecase cases[] = {
      {"seven words: framestyle ends in the line end",
       {"R", "N", "B", "C", "P", "G", "F\n", ""},
       "R  1. NSample User         @POS:21@F\r\n[B     17000F\r\n] @POS:32@F\r\n[C        12F\r\n] "
       "F\r\n[P17.00F\r\n]@POS:60@G\xDB\xDB\xDBG\xDB\r\n"},
      {"an empty style line: rankstyle is the line end alone",
       {"\n", "", "", "", "", "", "", ""},
       "\r\n  1. Sample User         @POS:21@[     17000] @POS:32@[        12] [17.00]@POS:60@"
       "\xDB\xDB\xDB\xDB\r\n"},
      {"a line end in barstyle comes before the bar and the end character",
       {"", "", "", "", "", "G\n", "", ""},
       "  1. Sample User         @POS:21@[     17000] @POS:32@[        12] [17.00]@POS:60@"
       "G\r\n\xDB\xDB\xDBG\r\n\xDB\r\n"},
      {"sparetoken is never written", {"", "", "", "", "", "", "", "X\n"},
       "  1. Sample User         @POS:21@[     17000] @POS:32@[        12] [17.00]@POS:60@"
       "\xDB\xDB\xDB\xDB\r\n"},
      {"tabs, escapes and high bytes are kept",
       {"\t", "\x1B[1m", "@X0E", "\xFF", "%s%d", "\xB0", "\xC4", ""},
       "\t  1. \x1B[1mSample User         @POS:21@\xC4[@X0E     17000\xC4] @POS:32@\xC4[\xFF"
       "        12\xC4] \xC4[%s%d17.00\xC4]@POS:60@\xB0\xDB\xDB\xDB\xB0\xDB\r\n"},
  };
  userrec user{12, 17000, "Sample User"};
  for (const stylecase& c : cases) {
    std::string out;
    appendrow(out, 1, user, c.style, 17.0f, 3, 0xDB);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

// The bar token normally appears twice, before the blocks and before the end character. With no
// blocks only the second remains, so one G~ is expected.
TEST(appendrow, aBarOfZeroLeavesOutBarstyleButNotBeforeTheEndCharacter) {
  userrec user{1, 10, "Small"};
  std::string out;
  appendrow(out, 4, user, tilde, 2.0f, 0, 0xB1);
  EXPECT_EQ(out,
            "R~  4. N~Small               @POS:21@F~[B~        10F~] @POS:32@"
            "F~[C~         1F~] F~[P~ 2.00F~]@POS:60@G~\xB1\r\n");
}

}  // namespace
