/*
 * Checks the calendar functions against fixed tables and against a walk through every day of some
 * 2800 years. Dates follow the Gregorian leap rule, carried back through a year 0 and negative
 * years. Day numbers count from 1 March of the year 0, and dateofday must undo daynumber. The last
 * tests cover stepping back by a number of days and the ISO text form in both directions.
 */
#include "text/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Turns a date into text so that two dates can be compared, and shown on failure, in one go.
// Nothing is zero-filled, so this is not the ISO form: 1 March of the year 0 gives "0-3-1".
std::string written(const calendardate& date) {
  return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
         std::to_string(date.day);
}

// A year is leap when 4 divides it, except for centuries that 400 does not divide. The same holds
// below zero: -4 and -400 are leap, -100 is not.
TEST(daysofmonth, followsTheLeapYearsOfTheCalendar) {
  struct yearcase {
    int year;
    bool leap;
  } cases[] = {
      {2024, true}, {2023, false}, {2000, true}, {1900, false}, {2100, false}, {2400, true},
      {4, true},    {1, false},    {0, true},    {-1, false},   {-4, true},    {-100, false},
      {-400, true},
  };
  const int common[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (const yearcase& c : cases) {
    EXPECT_EQ(leapyear(c.year), c.leap) << c.year;
    for (int month = 1; month <= 12; ++month) {
      int expected = month == 2 && c.leap ? 29 : common[month - 1];
      EXPECT_EQ(daysofmonth(month, c.year), expected) << c.year << "-" << month;
    }
  }
  // A month outside 1 to 12 has 0 days; it is neither an error nor wrapped into another year.
  for (int month : {0, 13, -1}) EXPECT_EQ(daysofmonth(month, 2024), 0) << month;
}

TEST(realdate, takesTheDaysOfEachMonthAndNoOther) {
  struct datecase {
    calendardate date;
    bool real;
  } cases[] = {
      {{2024, 1, 1}, true},    {{2024, 1, 31}, true},   {{2024, 1, 32}, false},
      {{2024, 2, 29}, true},   {{2023, 2, 29}, false},  {{2023, 2, 28}, true},
      {{1900, 2, 29}, false},  {{2000, 2, 29}, true},   {{2024, 2, 30}, false},
      {{2024, 4, 30}, true},   {{2024, 4, 31}, false},  {{2024, 6, 31}, false},
      {{2024, 9, 31}, false},  {{2024, 11, 31}, false}, {{2024, 12, 31}, true},
      {{2024, 0, 1}, false},   {{2024, 13, 1}, false},  {{2024, 1, 0}, false},
      {{2024, -1, 1}, false},  {{2024, 1, -1}, false},  {{2024, 45, 3}, false},
      {{0, 2, 29}, true},      {{-1, 2, 29}, false},    {{-4, 2, 29}, true},
      {{9999, 12, 31}, true},  {{0, 1, 1}, true},       {{-100, 2, 29}, false},
  };
  for (const datecase& c : cases) {
    EXPECT_EQ(realdate(c.date.year, c.date.month, c.date.day), c.real) << written(c.date);
  }
}

// Counting from March puts the leap day at the end of the counted year, so 29 February of the year
// 0 is -1 and 1 January is -60 (31 + 29 days back). 400 years are 146097 days, which makes 1 March
// 2000 day 5 * 146097 = 730485.
TEST(daynumber, countsTheDaysFromTheFirstOfMarchOfTheYear0) {
  struct numbercase {
    calendardate date;
    std::int64_t number;
  } cases[] = {
      {{0, 3, 1}, 0},           {{0, 2, 29}, -1},        {{0, 1, 1}, -60},
      {{-1, 12, 31}, -61},      {{0, 12, 31}, 305},      {{1, 1, 1}, 306},
      {{400, 3, 1}, 146097},    {{-400, 3, 1}, -146097}, {{1970, 1, 1}, 719468},
      {{2000, 3, 1}, 730485},   {{2000, 2, 29}, 730484}, {{9999, 12, 31}, 3652364},
  };
  for (const numbercase& c : cases) {
    EXPECT_EQ(daynumber(c.date), c.number) << written(c.date);
    EXPECT_EQ(written(dateofday(c.number)), written(c.date)) << c.number;
  }
}

// Every day from the year -401 to 2401, one after the other: each has the
// number after the one before, and that number gives the day back.
TEST(daynumber, runsOnDayByDayAcrossTheYear0) {
  calendardate date{-401, 1, 1};
  std::int64_t number = daynumber(date);
  // number is computed once and then just incremented, while the body moves date on by the
  // calendar's rules, so the two advance independently. The assertions stop at the first mismatch,
  // as one slip would repeat for all later days.
  for (; date.year <= 2401; ++number) {
    ASSERT_EQ(daynumber(date), number) << written(date);
    ASSERT_EQ(written(dateofday(number)), written(date)) << number;
    // The day is raised first and then checked: 28 February 2023 becomes 29, which exceeds 28, and
    // so turns into 1 March. December carries on into the next year.
    if (++date.day > daysofmonth(date.month, date.year)) {
      date.day = 1;
      if (++date.month > 12) {
        date.month = 1;
        ++date.year;
      }
    }
  }
}

// From 2 January of the year 1, ten years back are 3653 days, because -8, -4 and 0 are leap; the
// remaining 6 of the 3659 lead to 27 December of the year -10.
TEST(daysbefore, stepsBackOverMonthsYearsAndLeapDays) {
  struct beforecase {
    calendardate today;
    std::uint32_t days;
    calendardate first;
  } cases[] = {
      {{2024, 3, 1}, 0, {2024, 3, 1}},     {{2024, 3, 1}, 1, {2024, 2, 29}},
      {{2023, 3, 1}, 1, {2023, 2, 28}},    {{2100, 3, 1}, 1, {2100, 2, 28}},
      {{2000, 3, 1}, 1, {2000, 2, 29}},    {{2025, 1, 1}, 1, {2024, 12, 31}},
      {{2024, 12, 31}, 365, {2024, 1, 1}}, {{2026, 12, 25}, 3659, {2016, 12, 18}},
      {{2024, 5, 1}, 30, {2024, 4, 1}},    {{2024, 3, 31}, 31, {2024, 2, 29}},
      // Across the year 0: it is a leap year, the year -1 is none.
      {{1, 1, 1}, 1, {0, 12, 31}},         {{0, 3, 1}, 1, {0, 2, 29}},
      {{0, 1, 1}, 1, {-1, 12, 31}},        {{-1, 3, 1}, 1, {-1, 2, 28}},
      {{1, 1, 2}, 3659, {-10, 12, 27}},    {{-100, 3, 1}, 1, {-100, 2, 28}},
  };
  for (const beforecase& c : cases) {
    EXPECT_EQ(written(daysbefore(c.today, c.days)), written(c.first))
        << c.days << " days before " << written(c.today);
  }
}

// The date as the JSON ranking and boardlog's state write it, and read
// back: four, two and two digits, a real date.
TEST(isodate, isWrittenZeroFilledAndReadBackOnlyWhenItIsADate) {
  struct datecase {
    calendardate date;
    std::string text;
  } cases[] = {{{2026, 12, 25}, "2026-12-25"}, {{0, 3, 1}, "0000-03-01"}, {{999, 1, 9}, "0999-01-09"},
               {{2024, 2, 29}, "2024-02-29"}};
  for (const datecase& c : cases) {
    // Text already in the string must survive, since appendisodate adds to it.
    std::string out = "at ";
    appendisodate(out, c.date);
    EXPECT_EQ(out, "at " + c.text);
    calendardate read;
    EXPECT_TRUE(readisodate(c.text, read)) << c.text;
    EXPECT_EQ(written(read), written(c.date));
  }
  // Besides impossible dates these are wrong in form: a missing zero, other separators, a sign in
  // place of a digit, and a valid date with one character too many.
  for (const char* text : {"2025-02-29", "2025-13-01", "2025-00-10", "2025-1-10", "25-01-10",
                           "2025/01/10", "2025-01-1x", "-025-01-10", "2025-01-100", ""}) {
    calendardate read;
    EXPECT_FALSE(readisodate(text, read)) << text;
  }
}

}  // namespace
