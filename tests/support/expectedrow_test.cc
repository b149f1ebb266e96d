// The rows the tests expect are only as good as their builder: it must give
// the format's own rows byte for byte.
#include "support/expectedrow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The figures show the filling: 17000 gets five blanks to make 10 columns, 12 gets eight, and the
// name of 11 characters gets eight to make 19. The bar of 3 is followed by an end character that
// is itself a full block, so four blocks appear, with G~ before the first and the fourth.
TEST(expectedrow, buildsTheWorkedRowOf114Bytes) {
  const std::string worked =
      "R~  1. N~Sample User         @POS:21@F~[B~     17000F~] @POS:32@"
      "F~[C~        12F~] F~[P~17.00F~]@POS:60@G~\xDB\xDB\xDBG~\xDB\r\n";
  EXPECT_EQ(expectedrow({1, "Sample User", 17000, 12, "17.00", 3, fullblock},
                        styletokens("R~ N~ B~ C~ P~ G~ F~ S~")),
            worked);
}

// Each case presses on a limit of the layout: no bar, a name of 20 letters that loses its T,
// figures as wide as their columns or wider, and a line end inside a token. 4294967295 has ten
// digits and takes no blanks, while rank 1000 pushes the rest of its row one column right.
TEST(expectedrow, keepsEveryFieldInItsColumns) {
  struct rowcase {
    const char* what;
    rowfigures row;
    styleline style;
    std::string expected;
  } const cases[] = {
      {"a bar of 0 leaves out barstyle before it", {9, "User Nine", 2000, 4, " 2.00", 0, fullblock},
       styletokens("R~ N~ B~ C~ P~ G~ F~ S~"),
       "R~  9. N~User Nine           @POS:21@F~[B~      2000F~] @POS:32@F~[C~         4F~] "
       "F~[P~ 2.00F~]@POS:60@G~\xDB\r\n"},
      {"a long name is cut after 19, the percentage right-justified",
       {1, "ABCDEFGHIJKLMNOPQRST", 100, 1, "1.00", 0, fullblock}, {},
       "  1. ABCDEFGHIJKLMNOPQRS @POS:21@[       100] @POS:32@[         1] [ 1.00]"
       "@POS:60@\xDB\r\n"},
      {"rank 1000 and all bytes widen the row",
       {1000, "Top", 4294967295u, 3, "100.00", 20, darkshade}, {},
       "1000. Top                 @POS:21@[4294967295] @POS:32@[         3] [100.00]@POS:60@" +
           std::string(20, '\xDB') + "\xB2\r\n"},
      {"an LF in a token is written as CR LF",
       {1, "Sample User", 17000, 12, "17.00", 3, fullblock}, styletokens("R N B C P G F\n"),
       "R  1. NSample User         @POS:21@F\r\n[B     17000F\r\n] @POS:32@F\r\n[C        12F\r\n] "
       "F\r\n[P17.00F\r\n]@POS:60@G\xDB\xDB\xDBG\xDB\r\n"},
  };
  for (const rowcase& c : cases) EXPECT_EQ(expectedrow(c.row, c.style), c.expected) << c.what;
}

}  // namespace
