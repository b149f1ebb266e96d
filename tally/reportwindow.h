#pragma once
// The reporting window: the previous month from today's day of the month
// on, and the whole current month.

#include <cstdint>
#include <string_view>

#include "platform/clock.h"

/// Which window a run counts: the text's (the previous month from today's
/// day on and the whole current month), the last days days ending today,
/// or every date.
enum class windowkind { month, days, all };

/// The window a run was asked for; days is used by windowkind::days only.
struct windowchoice {
  windowkind kind = windowkind::month;
  std::uint32_t days = 0;
};

/// The fewest and the most days --days takes.
inline constexpr std::uint32_t fewestdays = 1;
inline constexpr std::uint32_t mostdays = 3660;

struct reportwindow {
  // The text's window: the previous month from day on, and month of year.
  std::uint32_t previousmonth = 0;
  std::uint32_t previousyear = 0;
  std::uint32_t day = 0;
  std::uint32_t month = 0;
  std::uint32_t year = 0;
  windowkind kind = windowkind::month;
  // The days window: the day numbers (daynumber) from first to last.
  std::int64_t first = 0;
  std::int64_t last = 0;
};

/// The window for today, the text's (January's previous month is December
/// of the year before) unless choice asks for another.
reportwindow makereportwindow(const calendardate& today, const windowchoice& choice = {});

/// The number of the day year-month-day counted from 1 January 1970 (day
/// 0), by the Gregorian calendar for every year; month and day must be a
/// real date.
std::int64_t daynumber(std::uint32_t year, std::uint32_t month, std::uint32_t day);

/// Whether month/day of year is a real date of the Gregorian calendar.
inline bool realdate(std::uint32_t month, std::uint32_t day, std::uint32_t year) {
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr std::uint8_t monthdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && day == 29) return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= monthdays[month - 1];
}

/// Whether the date month/day/year lies in the window.
inline bool windowholds(const reportwindow& window, std::uint32_t month, std::uint32_t day,
                        std::uint32_t year) {
  if (window.kind == windowkind::days) {
    if (!realdate(month, day, year)) return false;
    std::int64_t number = daynumber(year, month, day);
    return number >= window.first && number <= window.last;
  }
  if (month == window.previousmonth && year == window.previousyear) return day >= window.day;
  return month == window.month && year == window.year;
}

/// inwindow for any date field, its parts read with parsenumber.
bool inwindowanyform(std::string_view datefield, const reportwindow& window);

/// Whether a log date field (MM?DD?YYYY, cut at positions 2, 5 and 10)
/// lies in the window; every field does for windowkind::all. Fields
/// shorter than ten characters read as far as they reach.
inline bool inwindow(std::string_view datefield, const reportwindow& window) {
  if (window.kind == windowkind::all) return true;
  // Nearly every dated line has digits wherever the parts stand; those read
  // here as parsenumber would read them, without a call, as the log scan
  // asks this of most lines.
  if (datefield.size() >= 10) {
    auto digit = [datefield](std::size_t at) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(datefield[at]) - '0');
    };
    if (digit(0) < 10 && digit(1) < 10 && digit(3) < 10 && digit(4) < 10 && digit(6) < 10 &&
        digit(7) < 10 && digit(8) < 10 && digit(9) < 10) {
      return windowholds(window, digit(0) * 10 + digit(1), digit(3) * 10 + digit(4),
                         digit(6) * 1000 + digit(7) * 100 + digit(8) * 10 + digit(9));
    }
  }
  return inwindowanyform(datefield, window);
}
