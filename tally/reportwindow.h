#pragma once
// The reporting window: the previous month from today's day of the month
// on, and the whole current month.

#include <cstdint>
#include <string_view>

#include "platform/clock.h"
#include "text/calendar.h"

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

/// The dates a window counts, as real dates: from its first to its last
/// day; no first day when every date counts.
struct windowdates {
  bool hasfrom = true;
  calendardate from;
  calendardate to;
};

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
  // The window as real dates. The text's window runs from today's day of
  // the previous month (or, where that month has no such day, the first of
  // this month) to the last day of this month; the days window ends today;
  // the window of every date has no first day and ends today.
  windowdates dates = {};
};

/// The window for today, the text's (January's previous month is December
/// of the year before) unless choice asks for another.
reportwindow makereportwindow(const calendardate& today, const windowchoice& choice = {});

/// A key of the date that orders real dates as the calendar does: the
/// year, month and day side by side in one number. Parts out of their
/// range (a month of 45) give a key too, but no order holds for it.
inline std::uint64_t datekey(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
  return std::uint64_t{year} << 10 | (month & 31) << 5 | (day & 31);
}

/// Whether the date month/day/year lies in the window.
inline bool inwindow(const reportwindow& window, std::uint32_t month, std::uint32_t day,
                     std::uint32_t year) {
  if (window.kind == windowkind::days) {
    // Most dates fall outside on the key alone; a date inside it must
    // still be a real one (and one with a part out of range, 03-45, whose
    // key may fall inside, is not).
    std::uint64_t key = datekey(year, month, day);
    return key >= window.first && key <= window.last &&
           realdate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
  }
  if (month == window.previousmonth && year == window.previousyear) return day >= window.day;
  return month == window.month && year == window.year;
}

/// The month, day and year of a date field (MM?DD?YYYY), each part read
/// with parsenumber as far as the field reaches.
struct dateparts {
  std::uint32_t month = 0;
  std::uint32_t day = 0;
  std::uint32_t year = 0;
};
dateparts datefieldparts(std::string_view datefield);

/// Whether a log date field (MM?DD?YYYY, cut at positions 2, 5 and 10)
/// lies in the window; every field does for windowkind::all. Fields
/// shorter than ten characters read as far as they reach.
inline bool inwindow(std::string_view datefield, const reportwindow& window) {
  if (window.kind == windowkind::all) return true;
  // Nearly every dated line has digits wherever the parts stand; those read
  // here as parsenumber would read them, without a call, as the log scan
  // asks this of most lines.
  auto digit = [datefield](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(datefield[at]) - '0');
  };
  bool digits = datefield.size() >= 10 && digit(0) < 10 && digit(1) < 10 && digit(3) < 10 &&
                digit(4) < 10 && digit(6) < 10 && digit(7) < 10 && digit(8) < 10 && digit(9) < 10;
  dateparts parts = digits ? dateparts{digit(0) * 10 + digit(1), digit(3) * 10 + digit(4),
                                       digit(6) * 1000 + digit(7) * 100 + digit(8) * 10 + digit(9)}
                           : datefieldparts(datefield);
  return inwindow(window, parts.month, parts.day, parts.year);
}
