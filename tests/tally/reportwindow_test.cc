#include "tally/reportwindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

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

}  // namespace
