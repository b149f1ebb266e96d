#include "tally/reportwindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct windowcase {
  calendardate today;
  const char* date;
  bool in;
};

TEST(inwindow, acceptsTheWorkedExamples) {
  const calendardate mar15{1994, 3, 15}, jan10{1994, 1, 10}, mar31{1994, 3, 31},
      jan1{1994, 1, 1};
  const windowcase cases[] = {
      {mar15, "02-15-1994", true},  {mar15, "02-28-1994", true},
      {mar15, "03-01-1994", true},  {mar15, "03-15-1994", true},
      {mar15, "03-31-1994", true},  {mar15, "02-14-1994", false},
      {mar15, "02-20-1993", false}, {mar15, "01-31-1994", false},
      {mar15, "03-15-1993", false}, {mar15, "04-01-1994", false},

      {jan10, "12-10-1993", true},  {jan10, "12-31-1993", true},
      {jan10, "01-01-1994", true},  {jan10, "01-31-1994", true},
      {jan10, "12-09-1993", false}, {jan10, "12-20-1994", false},
      {jan10, "01-05-1993", false}, {jan10, "12-31-1994", false},

      {mar31, "03-01-1994", true},  {mar31, "03-31-1994", true},
      {mar31, "02-28-1994", false}, {mar31, "02-01-1994", false},

      {jan1, "12-01-1993", true},   {jan1, "12-31-1993", true},
      {jan1, "01-20-1994", true},   {jan1, "11-30-1993", false},
      {jan1, "12-00-1993", false},  {jan1, "12-15-1994", false},
  };
  for (const windowcase& c : cases) {
    EXPECT_EQ(inwindow(c.date, makereportwindow(c.today)), c.in)
        << c.date << " on " << c.today.day << "." << c.today.month << "." << c.today.year;
  }
}

TEST(inwindow, separatorsAndTimesPassAndUnreadablePartsReadAsZero) {
  const calendardate mar15{1994, 3, 15};
  const windowcase cases[] = {
      {mar15, "03/15/1994", true},
      {mar15, "03-15-1994 23:59", true},
      {mar15, "03.15.199412", true},   // cut at position 10
      {mar15, " 3- 1-1994", true},     // blanks before digits
      {mar15, "+3-+1-1994", true},
      {mar15, "03-XX-1994", true},     // the day reads as 0: any day of this month
      {mar15, "02-XX-1994", false},    // ... but no day of the previous one
      {mar15, "XX-15-1994", false},    // the month reads as 0
      {mar15, "03-15-XXXX", false},    // the year reads as 0
      {mar15, "-3-15-1994", false},    // a minus gives 0
      {mar15, "03-15-94", false},      // a two-digit year matches no window
      {mar15, "03-15-994", false},
      {mar15, "3-15-1994", false},     // one character short: the parts shift
  };
  for (const windowcase& c : cases) {
    EXPECT_EQ(inwindow(c.date, makereportwindow(c.today)), c.in) << c.date;
  }
}

TEST(inwindow, shortDateFieldsReadOnlyWhatTheyHold) {
  // Every field shorter than ten characters cut from a date that would
  // count: what lies beyond the field must not be read, so none counts.
  const reportwindow window = makereportwindow({1994, 3, 15});
  const std::string whole = "03-15-1994";
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(inwindow(std::string_view(whole).substr(0, size), window)) << size;
    // The same field at the very end of its own heap block, so that a read
    // past it is caught by the address sanitizer.
    std::unique_ptr<char[]> exact(new char[size]);
    std::memcpy(exact.get(), whole.data(), size);
    EXPECT_FALSE(inwindow(std::string_view(exact.get(), size), window)) << size;
  }
  EXPECT_TRUE(inwindow(whole, window));
  // "03-" reads as month 3, day 0, year 0.
  EXPECT_TRUE(inwindow("03-", reportwindow{2, 0, 0, 3, 0}));
}

TEST(reportwindow, januaryLooksBackToDecemberOfTheYearBefore) {
  const reportwindow jan = makereportwindow({2000, 1, 7});
  EXPECT_EQ(jan.previousmonth, 12u);
  EXPECT_EQ(jan.previousyear, 1999u);
  EXPECT_EQ(jan.day, 7u);
  EXPECT_EQ(jan.month, 1u);
  EXPECT_EQ(jan.year, 2000u);
  const reportwindow dec = makereportwindow({2000, 12, 31});
  EXPECT_EQ(dec.previousmonth, 11u);
  EXPECT_EQ(dec.previousyear, 2000u);
}

// A window of days, with dates that must lie in it and dates that must not.
struct dayscase {
  calendardate today;
  std::uint32_t days;
  std::vector<const char*> in;
  std::vector<const char*> out;
};

TEST(inwindow, theLastDaysEndToday) {
  const dayscase cases[] = {
      // Today the first of a month, in a leap year.
      {{2024, 3, 1}, 1, {"03-01-2024", "03/01/2024 23:59"}, {"02-29-2024", "03-02-2024"}},
      {{2024, 3, 1}, 7, {"02-24-2024", "02-29-2024", "03-01-2024"},
       {"02-23-2024", "03-02-2024",
        "02-56-2024", "35-01-2024"}},  // parts out of range, however they are held
      // ... in a common year, where February has no 29th.
      {{2023, 3, 1}, 7, {"02-23-2023", "02-28-2023", "03-01-2023"},
       {"02-22-2023", "02-29-2023", "02-30-2023", "03-02-2023"}},
      // Today the last of February, leap and common.
      {{2024, 2, 29}, 30, {"01-31-2024", "02-01-2024", "02-29-2024"},
       {"01-30-2024", "03-01-2024", "02-29-2023"}},
      {{2023, 2, 28}, 30, {"01-30-2023", "02-28-2023"}, {"01-29-2023", "03-01-2023"}},
      // Across the turn of a year.
      {{2025, 1, 3}, 7, {"12-28-2024", "12-31-2024", "01-01-2025", "01-03-2025"},
       {"12-27-2024", "01-04-2025", "12-28-2025", "01-03-2024"}},
      {{2025, 1, 1}, 1, {"01-01-2025"}, {"12-31-2024"}},
      // A year back: 2024 has 366 days.
      {{2024, 12, 31}, 365, {"01-02-2024", "12-31-2024"}, {"01-01-2024", "12-31-2023"}},
      {{2023, 12, 31}, 365, {"01-01-2023", "06-15-2023"}, {"12-31-2022", "01-01-2024"}},
      // Ten years and more.
      {{2026, 12, 25}, 3660, {"12-18-2016", "02-29-2020", "12-25-2026"},
       {"12-17-2016", "12-26-2026"}},
      // A window reaching back past the year 0 holds every date up to today.
      {{1, 1, 2}, 3660, {"01-01-0000", "02-29-0000", "12-31-0000", "01-02-0001"},
       {"01-03-0001", "02-30-0000"}},
      // Forms the text reads, and dates that are no date.
      {{1994, 3, 15}, 30,
       {"03/15/1994", "03.15.1994 12:40", " 3- 1-1994", "+3-+1-1994", "02-14-1994",
        "03-15-199412"},
       {"03-XX-1994", "03-00-1994", "00-15-1994", "13-01-1994", "04-31-1994", "03-32-1994",
        "02-13-1994", "03-16-1994", "03-15-94", "03-15-XXXX", "-3-15-1994", "3-15-1994", "03-"}},
  };
  for (const dayscase& c : cases) {
    const reportwindow window = makereportwindow(c.today, {windowkind::days, c.days});
    std::string when = std::to_string(c.days) + " days to " + std::to_string(c.today.year) +
                       "-" + std::to_string(c.today.month) + "-" + std::to_string(c.today.day);
    for (const char* date : c.in) EXPECT_TRUE(inwindow(date, window)) << date << ", " << when;
    for (const char* date : c.out) EXPECT_FALSE(inwindow(date, window)) << date << ", " << when;
  }
  // A year too large for the key is outside too.
  const reportwindow week = makereportwindow({2024, 3, 1}, {windowkind::days, 7});
  EXPECT_TRUE(inwindow(week, 3, 1, 2024));
  EXPECT_FALSE(inwindow(week, 3, 1, 2024 + (1u << 22)));
  EXPECT_FALSE(inwindow(week, 3, 1, 2024 + (1u << 23)));
}

TEST(inwindow, allTakesEveryDateAndWhatIsNoDate) {
  const reportwindow window = makereportwindow({2026, 12, 25}, {windowkind::all, 0});
  for (std::uint32_t year = 1980; year <= 2099; ++year) {
    for (const char* monthday : {"01-01-", "02-29-", "12-31-"}) {
      std::string date = monthday + std::to_string(year);
      EXPECT_TRUE(inwindow(date, window)) << date;
    }
  }
  for (const char* date : {"00-00-0000", "13-45-1994", "XX-XX-XXXX", "03-15-94", "03-", "",
                           "-1-15-1994", "12-31-9999 late"}) {
    EXPECT_TRUE(inwindow(date, window)) << date;
  }
}

TEST(datekey, ordersEveryRealDateAsTheCalendarDoes) {
  // Every real date of four centuries has a key above the one before it,
  // and daysbefore steps back through them one by one.
  std::uint64_t previous = datekey(1899, 12, 31);
  calendardate last{1899, 12, 31};
  int days = 0;
  for (std::uint32_t year = 1900; year < 2300; ++year) {
    for (std::uint32_t month = 1; month <= 13; ++month) {
      for (std::uint32_t day = 0; day <= 32; ++day) {
        calendardate today{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
        if (!realdate(today.year, today.month, today.day)) continue;
        std::uint64_t key = datekey(year, month, day);
        EXPECT_GT(key, previous) << year << "-" << month << "-" << day;
        calendardate before = daysbefore(today, 1);
        EXPECT_TRUE(before.year == last.year && before.month == last.month &&
                    before.day == last.day)
            << year << "-" << month << "-" << day;
        previous = key;
        last = today;
        ++days;
      }
    }
  }
  EXPECT_EQ(days, 146097);  // the days of 400 Gregorian years
}

TEST(windowdates, fromTodaysDayLastMonthToTheEndOfThisOne) {
  struct datecase {
    calendardate today;
    calendardate from;
    calendardate to;
  } cases[] = {
      {{2026, 12, 25}, {2026, 11, 25}, {2026, 12, 31}},
      {{2027, 1, 5}, {2026, 12, 5}, {2027, 1, 31}},
      {{2026, 3, 31}, {2026, 3, 1}, {2026, 3, 31}},   // February has no 31st
      {{2028, 3, 29}, {2028, 2, 29}, {2028, 3, 31}},  // a leap year
      {{2100, 3, 29}, {2100, 3, 1}, {2100, 3, 31}},   // not one
      {{2000, 3, 29}, {2000, 2, 29}, {2000, 3, 31}},  // one again
      {{2026, 2, 10}, {2026, 1, 10}, {2026, 2, 28}},
      {{2026, 5, 31}, {2026, 5, 1}, {2026, 5, 31}},
      {{2026, 7, 31}, {2026, 7, 1}, {2026, 7, 31}},  // nor June
      {{2026, 8, 31}, {2026, 7, 31}, {2026, 8, 31}},
  };
  for (const datecase& c : cases) {
    windowdates window = makereportwindow(c.today).dates;
    std::string what = std::to_string(c.today.year) + "-" + std::to_string(c.today.month) + "-" +
                       std::to_string(c.today.day);
    EXPECT_TRUE(window.hasfrom) << what;
    EXPECT_EQ(window.from.year, c.from.year) << what;
    EXPECT_EQ(window.from.month, c.from.month) << what;
    EXPECT_EQ(window.from.day, c.from.day) << what;
    EXPECT_EQ(window.to.year, c.to.year) << what;
    EXPECT_EQ(window.to.month, c.to.month) << what;
    EXPECT_EQ(window.to.day, c.to.day) << what;
  }
}

TEST(windowdates, theDaysEndingTodayOrEveryDate) {
  struct choicecase {
    windowchoice choice;
    calendardate today;
    bool hasfrom;
    calendardate from;
    calendardate to;
  } cases[] = {
      {{windowkind::month, 0}, {2026, 3, 31}, true, {2026, 3, 1}, {2026, 3, 31}},
      {{windowkind::days, 1}, {2026, 12, 25}, true, {2026, 12, 25}, {2026, 12, 25}},
      {{windowkind::days, 30}, {2026, 12, 25}, true, {2026, 11, 26}, {2026, 12, 25}},
      {{windowkind::days, 7}, {2027, 1, 3}, true, {2026, 12, 28}, {2027, 1, 3}},
      {{windowkind::days, 2}, {2028, 3, 1}, true, {2028, 2, 29}, {2028, 3, 1}},
      {{windowkind::days, 2}, {2100, 3, 1}, true, {2100, 2, 28}, {2100, 3, 1}},
      {{windowkind::days, 366}, {2000, 12, 31}, true, {2000, 1, 1}, {2000, 12, 31}},
      {{windowkind::days, 3660}, {2026, 12, 25}, true, {2016, 12, 18}, {2026, 12, 25}},
      {{windowkind::all, 0}, {2026, 12, 25}, false, {}, {2026, 12, 25}},
  };
  for (const choicecase& c : cases) {
    windowdates window = makereportwindow(c.today, c.choice).dates;
    std::string what = std::to_string(c.choice.days) + " days to " + std::to_string(c.today.year) + "-" +
                       std::to_string(c.today.month) + "-" + std::to_string(c.today.day);
    EXPECT_EQ(window.hasfrom, c.hasfrom) << what;
    if (c.hasfrom) {
      EXPECT_EQ(window.from.year, c.from.year) << what;
      EXPECT_EQ(window.from.month, c.from.month) << what;
      EXPECT_EQ(window.from.day, c.from.day) << what;
    }
    EXPECT_EQ(window.to.year, c.to.year) << what;
    EXPECT_EQ(window.to.month, c.to.month) << what;
    EXPECT_EQ(window.to.day, c.to.day) << what;
  }
}

}  // namespace
