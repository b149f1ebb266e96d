/*
 * Turns today's date and the window choice into the bounds that windowholds tests, and cuts date
 * fields of any shape for that test. makereportwindow fills the month bounds for every kind, the
 * date keys for the days window only.
 */
#include "tally/reportwindow.h"

#include <algorithm>

#include "text/parsenumber.h"

namespace {

// The part of field from start up to stop, as far as the field reaches.
std::string_view part(std::string_view field, std::size_t start, std::size_t stop) {
  // substr throws when start lies past the end, so a short field gives an empty part.
  if (start >= field.size()) return {};
  return field.substr(start, stop - start);
}

}  // namespace

calendardate daysbefore(const calendardate& today, std::uint32_t days) {
  calendardate day = today;
  for (std::uint32_t i = 0; i < days; ++i) {
    // Day 0 means the month before: from March 1, 2024 the month drops to 2 and the day becomes
    // 29.
    if (--day.day >= 1) continue;
    if (--day.month < 1) {
      day.month = 12;
      --day.year;
    }
    day.day = static_cast<int>(daysofmonth(static_cast<std::uint32_t>(day.month),
                                           static_cast<std::uint32_t>(day.year)));
  }
  return day;
}

reportwindow makereportwindow(const calendardate& today, const windowchoice& choice) {
  reportwindow window;
  window.kind = choice.kind;
  window.day = static_cast<std::uint32_t>(today.day);
  window.month = static_cast<std::uint32_t>(today.month);
  window.year = static_cast<std::uint32_t>(today.year);
  if (today.month == 1) {
    window.previousmonth = 12;
    window.previousyear = window.year - 1;
  } else {
    window.previousmonth = window.month - 1;
    window.previousyear = window.year;
  }
  if (choice.kind == windowkind::days) {
    // Clamping first keeps days - 1 from wrapping at 0. Today counts as one of the days, so 7 days
    // ending March 3, 2024 begin on February 26.
    std::uint32_t days = std::clamp(choice.days, fewestdays, mostdays);
    calendardate first = daysbefore(today, days - 1);
    // A window that reaches back past the year 0 holds every date the log
    // can write: its years are never negative.
    window.first = first.year < 0 ? 0
                                  : datekey(static_cast<std::uint32_t>(first.year),
                                            static_cast<std::uint32_t>(first.month),
                                            static_cast<std::uint32_t>(first.day));
    window.last = datekey(window.year, window.month, window.day);
  }
  return window;
}

// Expects inwindow to have answered windowkind::all already; windowholds would test that kind
// against the month bounds.
bool inwindowanyform(std::string_view datefield, const reportwindow& window) {
  return windowholds(window, parsenumber(part(datefield, 0, 2)), parsenumber(part(datefield, 3, 5)),
                     parsenumber(part(datefield, 6, 10)));
}
