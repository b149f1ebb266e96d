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
  // The days window: the date keys (datekey) of its first and last day.
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};

/// The window for today, the text's (January's previous month is December
/// of the year before) unless choice asks for another.
reportwindow makereportwindow(const calendardate& today, const windowchoice& choice = {});

/// The days of month (1 to 12) in year, by the Gregorian calendar.
inline std::uint32_t daysofmonth(std::uint32_t month, std::uint32_t year) {
  static constexpr std::uint8_t monthdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) return 29;
  return monthdays[month - 1];
}

/// Whether month/day of year is a real date of the Gregorian calendar.
inline bool realdate(std::uint32_t month, std::uint32_t day, std::uint32_t year) {
  if (month - 1 >= 12 || day - 1 >= 31) return false;  // also month or day 0
  return day <= 28 || day <= daysofmonth(month, year);
}

/// A key of the date that orders real dates as the calendar does: the
/// year, month and day side by side in one number. Parts out of their
/// range (a month of 45) give a key too, but no order holds for it.
inline std::uint64_t datekey(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
  return std::uint64_t{year} << 10 | (month & 31) << 5 | (day & 31);
}

/// The date days days before today (a real date).
calendardate daysbefore(const calendardate& today, std::uint32_t days);

/// Whether the date month/day/year lies in the window.
inline bool windowholds(const reportwindow& window, std::uint32_t month, std::uint32_t day,
                        std::uint32_t year) {
  if (window.kind == windowkind::days) {
    // Most dates fall outside on the key alone; a date inside it must
    // still be a real one (and one with a part out of range, 03-45, whose
    // key may fall inside, is not).
    std::uint64_t key = datekey(year, month, day);
    return key >= window.first && key <= window.last && realdate(month, day, year);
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
