/*
 * Checks parsenumber against a table: leading white space and one plus sign are passed over,
 * digits count up to the first other byte, and a minus sign or a lack of digits gives 0.
 */
#include "text/parsenumber.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct numbercase {
  std::string text;
  std::uint32_t value;
};

TEST(parsenumber, readsEveryFormOfTheTable) {
  // Too large a value stops at the maximum instead of wrapping: 4294967296 gives 4294967295, not
  // 0. The string with a NUL is built with its length, or it would end before the NUL.
  const numbercase cases[] = {
      {"10", 10},
      {"   7", 7},
      {"+7", 7},
      {"-5", 0},
      {"12abc", 12},
      {"007", 7},
      {"+ 7", 0},
      {"abc", 0},
      {"", 0},
      {"\n", 0},
      {"4294967295", 4294967295u},
      {"4294967296", 4294967295u},
      {"99999999999999999999999", 4294967295u},
      {"10\n", 10},
      {"3 bulletins\n", 3},
      {"\t\v\f\r 8", 8},
      {"\t-8", 0},
      {"++8", 0},
      {"-+8", 0},
      {std::string("4\0" "2", 3), 4},
      {"0000000000000000000042", 42},
  };
  for (const numbercase& c : cases) {
    EXPECT_EQ(parsenumber(c.text), c.value) << "text: \"" << c.text << "\"";
  }
}

}  // namespace
