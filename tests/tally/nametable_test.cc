/*
 * Checks that a name table numbers names from 0 in the order they first arrive and gives a
 * repeated name its old number. Each row or loop step adds a name, then reads it back both ways,
 * by number and by name. The tests share no state, but within a test the order of adding decides
 * the expected numbers.
 */
#include "tally/nametable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct namecase {
  std::string name;
  std::uint32_t number;  // the number addname gives
  bool added;
};

TEST(nametable, eachNameOnceComparedByteForByte) {
  // The rows are added in this order to one table.
  const namecase cases[] = {
      {"GAME.ZIP", 0, true},
      {"GAME.ZIP", 0, false},
      {"game.zip", 1, true},                  // case counts
      {"GAME.ZIP ", 2, true},                 // so does a trailing blank
      {" GAME.ZIP", 3, true},                 // and a leading one
      {"GAME.ZI", 4, true},                   // a name that is the start of another
      {"", 5, true},                          // the empty name is a name
      {std::string("GAME\0ZIP", 8), 6, true}, // a NUL is an ordinary byte
      {std::string("GAME\0ZIQ", 8), 7, true},
      {"", 5, false},
      {"GAME.ZI", 4, false},
      {std::string("GAME\0ZIP", 8), 6, false},
      {"A-NAME-LONGER-THAN-SIXTEEN-BYTES.ZIP", 8, true},
      {"A-NAME-LONGER-THAN-SIXTEEN-BYTES.ZIQ", 9, true},
      {"A-NAME-LONGER-THAN-SIXTEEN-BYTES.ZIP", 8, false},
  };
  nametable table;
  for (const namecase& c : cases) {
    // Starts as the opposite of the expected value, so an addname that leaves the flag unset fails
    // the row.
    bool added = !c.added;
    EXPECT_EQ(addname(table, c.name, added), c.number) << c.name;
    EXPECT_EQ(added, c.added) << c.name;
    EXPECT_EQ(nameof(table, c.number), c.name) << c.name;
    EXPECT_EQ(findname(table, c.name), c.number) << c.name;
  }
  // Fifteen rows, five of them repeats, leave numbers 0 to 9.
  EXPECT_EQ(namecount(table), 10u);
  EXPECT_EQ(findname(table, "GAME.ZIP  "), nonumber);
  EXPECT_EQ(findname(table, "GAME"), nonumber);
  // The explicit length keeps the NUL, making this a true beginning of the stored "GAME\0ZIP".
  EXPECT_EQ(findname(table, std::string("GAME\0", 5)), nonumber);
}

TEST(nametable, anEmptyTableFindsNothing) {
  nametable table;
  EXPECT_EQ(findname(table, ""), nonumber);
  EXPECT_EQ(findname(table, "GAME.ZIP"), nonumber);
  EXPECT_EQ(namecount(table), 0u);
}

TEST(nametable, manyNamesKeepTheirNumbersAsTheIndexGrows) {
  nametable table;
  const std::uint32_t count = 100000;
  auto nameofnumber = [](std::uint32_t i) {
    // The largest product, 100000 * 7919 = 791900000, fits 32 bits, so no two numbers share a
    // name; 2 gives "F15838.ZIP".
    std::string name = "F";
    name += std::to_string(i * 7919u);
    name += ".ZIP";
    return name;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    bool added = false;
    ASSERT_EQ(addname(table, nameofnumber(i), added), i);
    ASSERT_TRUE(added);
  }
  std::size_t wrong = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    bool added = true;
    // Adding again once the table is full must return the first number and clear added.
    if (addname(table, nameofnumber(i), added) != i || added) ++wrong;
    if (nameof(table, i) != nameofnumber(i) || findname(table, nameofnumber(i)) != i) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(namecount(table), count);
  EXPECT_EQ(findname(table, nameofnumber(count)), nonumber);
}

}  // namespace
