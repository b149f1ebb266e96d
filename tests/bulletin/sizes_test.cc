/*
 * Checks how byte counts become text, first as a bare size with its unit from sizetext, then as a
 * column of a row from appendfigure. Both tests walk a table of inputs placed at unit boundaries,
 * rounding ties and the limits of 64 bits. The second also compares the plain and the human form,
 * which share one minimum width.
 */
#include "bulletin/sizes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct sizecase {
  std::uint64_t bytes;
  const char* text;
};

TEST(sizetext, eachUnitFromItsFirstByteAndTiesToEven) {
  // Values are divided by powers of 1024 and rounded to one decimal. 1280 / 1024 is exactly 1.25
  // and gives 1.2, while 1792 / 1024 is 1.75 and gives 1.8. The unit is settled after rounding:
  // 1048524 bytes are 1023.949 KB and stay KB, one byte more rounds to 1024.0 and becomes 1.0 MB.
  const sizecase cases[] = {
      {0, "0 B"},
      {1, "1 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1075, "1.0 KB"},  // 1.0498
      {1076, "1.1 KB"},  // 1.0508
      {1279, "1.2 KB"},
      {1280, "1.2 KB"},  // 1.25: the tie goes to the even tenth
      {1281, "1.3 KB"},
      {1792, "1.8 KB"},  // 1.75: up to the even tenth
      {1048524, "1023.9 KB"},
      {1048525, "1.0 MB"},  // 1023.95 KB rounds to 1024.0: the next unit
      {1048575, "1.0 MB"},
      {1048576, "1.0 MB"},
      {1310720, "1.2 MB"},  // 1.25
      {1835008, "1.8 MB"},  // 1.75
      {1073741823, "1.0 GB"},
      {1073741824, "1.0 GB"},
      {1342177280, "1.2 GB"},  // 1.25
      {2415919104, "2.2 GB"},  // 2.25
      {2952790016, "2.8 GB"},  // 2.75
      {4700000000, "4.4 GB"},  // a DVD
      {5046586573, "4.7 GB"},
      {1099457940684, "1023.9 GB"},
      {1099511627775, "1.0 TB"},
      {1099511627776, "1.0 TB"},
      {1374389534720, "1.2 TB"},  // 1.25
      {1924145348608, "1.8 TB"},  // 1.75
      {13523991926374, "12.3 TB"},
      {1125899906842624, "1024.0 TB"},  // TB is the largest unit
      {18446744073709551615u, "16777216.0 TB"},
  };
  for (const sizecase& c : cases) EXPECT_EQ(sizetext(c.bytes), c.text) << c.bytes;
}

TEST(appendfigure, fillsTenColumnsAndRunsOnWhereItMust) {
  // Ten columns are a minimum: 1024.0 TB gets one blank, 10240.0 TB fits exactly, and longer texts
  // run on uncut.
  const struct {
    std::uint64_t bytes;
    sizeform form;
    const char* text;
  } cases[] = {
      {0, sizeform::bytes, "         0"},
      {4294967295u, sizeform::bytes, "4294967295"},
      {4294967296u, sizeform::bytes, "4294967296"},
      {12345678901u, sizeform::bytes, "12345678901"},
      {18446744073709551615u, sizeform::bytes, "18446744073709551615"},
      {0, sizeform::human, "       0 B"},
      {1023, sizeform::human, "    1023 B"},
      {1024, sizeform::human, "    1.0 KB"},
      {5046586573, sizeform::human, "    4.7 GB"},
      {1125899906842624, sizeform::human, " 1024.0 TB"},
      {11258999068426240, sizeform::human, "10240.0 TB"},
      {18446744073709551615u, sizeform::human, "16777216.0 TB"},
  };
  for (const auto& c : cases) {
    // The text already there must survive and must not count towards the ten columns.
    std::string out = "B~";
    appendfigure(out, c.bytes, c.form);
    EXPECT_EQ(out, std::string("B~") + c.text) << c.bytes;
  }
}

}  // namespace
