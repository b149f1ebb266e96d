// The system clock's moments as local dates, past the end of a 32-bit
// time_t (2038-01-19 03:14:07 UTC) and of an unsigned one (2106-02-07) too:
// a build whose time_t wraps gives 1901 or 1970 for these.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace {

struct datecase {
  std::int64_t seconds;
  calendardate date;
};

// Each moment is noon UTC, so every time zone from UTC-12 to UTC+11:59 has
// that same date.
TEST(localdateof, momentsPast2038AreTheirOwnDates) {
  const std::vector<datecase> cases = {
      {43200, {1970, 1, 1}},
      {946641600, {1999, 12, 31}},
      {2147515200, {2038, 1, 19}},
      {4107585600, {2100, 3, 1}},
      {4295073600, {2106, 2, 8}},
  };
  for (const datecase& c : cases) {
    SCOPED_TRACE(c.seconds);
    calendardate date = localdateof(c.seconds);
    EXPECT_EQ(date.year, c.date.year);
    EXPECT_EQ(date.month, c.date.month);
    EXPECT_EQ(date.day, c.date.day);
  }
}

}  // namespace
