#pragma once
// The Gregorian calendar, as every date the programs read or write keeps
// it: leap years, month lengths, which dates are real, and days counted
// and stepped back. Years are the calendar's own, run on before the year 1
// (the year 0, then -1), so no date arithmetic needs a special case there.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

/// Whether year has a 29 February: every fourth year, but of the
/// centuries only every fourth (2000, not 2100). The year 0 is one.
inline bool leapyear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

/// The days of month (1 to 12) in year; 0 for a month that is none (the
/// zero date of a clock that could not tell the date).
inline int daysofmonth(int month, int year) {
  static constexpr int monthdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && leapyear(year) ? 29 : monthdays[month - 1];
}

/// Whether year, month and day name a date of the calendar: month 1 to 12
/// and day 1 to the days of that month. Any year is one.
inline bool realdate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1) return false;
  return day <= 28 || day <= daysofmonth(month, year);
}

/// The number of the real date date: the days from 1 March of the year 0 to
/// it, negative before that day. Numbers of two dates differ by the days
/// between them.
std::int64_t daynumber(const calendardate& date);

/// The real date of day number number (the inverse of daynumber).
calendardate dateofday(std::int64_t number);

/// The real date days days before the real date date.
calendardate daysbefore(const calendardate& date, std::uint32_t days);

/// Appends date as "YYYY-MM-DD", each part zero-filled (a year from 0 to
/// 9999 in four digits).
void appendisodate(std::string& out, const calendardate& date);
/// Reads "YYYY-MM-DD" (four, two and two digits) into date. Returns false
/// for any other text, and for a date that is none.
bool readisodate(std::string_view text, calendardate& date);
