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
  std::uint32_t previousmonth = 0;
  std::uint32_t previousyear = 0;
  std::uint32_t day = 0;
  std::uint32_t month = 0;
  std::uint32_t year = 0;
};

/// The window for today (January's previous month is December of the year
/// before).
reportwindow makereportwindow(const calendardate& today);
/// Whether the date month/day/year lies in the window.
inline bool windowholds(const reportwindow& window, std::uint32_t month, std::uint32_t day,
                        std::uint32_t year) {
  if (month == window.previousmonth && year == window.previousyear) return day >= window.day;
  return month == window.month && year == window.year;
}

/// inwindow for any date field, its parts read with parsenumber.
bool inwindowanyform(std::string_view datefield, const reportwindow& window);

/// Whether a log date field (MM?DD?YYYY, cut at positions 2, 5 and 10)
/// lies in the window. Fields shorter than ten characters read as far as
/// they reach.
inline bool inwindow(std::string_view datefield, const reportwindow& window) {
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
