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

// The text's window as dates: from today's day of the previous month, where
// that month has it (else from the first of this month), to the end of this
// month.
windowdates monthdates(const calendardate& today, const reportwindow& window) {
  windowdates dates;
  int previousyear = static_cast<int>(window.previousyear);
  int previousmonth = static_cast<int>(window.previousmonth);
  if (realdate(previousyear, previousmonth, today.day)) {
    dates.from = {previousyear, previousmonth, today.day};
  } else {
    dates.from = {today.year, today.month, 1};
  }
  dates.to = {today.year, today.month, daysofmonth(today.month, today.year)};
  return dates;
}

}  // namespace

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
  switch (choice.kind) {
    case windowkind::month: window.dates = monthdates(today, window); break;
    case windowkind::days: {
      std::uint32_t days = std::clamp(choice.days, fewestdays, mostdays);
      calendardate first = daysbefore(today, days - 1);
      // A window that reaches back past the year 0 holds every date the log
      // can write: its years are never negative.
      window.first = first.year < 0 ? 0
                                    : datekey(static_cast<std::uint32_t>(first.year),
                                              static_cast<std::uint32_t>(first.month),
                                              static_cast<std::uint32_t>(first.day));
      window.last = datekey(window.year, window.month, window.day);
      window.dates = {true, first, today};
      break;
    }
    case windowkind::all: window.dates = {false, {}, today}; break;
  }
  return window;
}

dateparts datefieldparts(std::string_view datefield) {
  return {parsenumber(part(datefield, 0, 2)), parsenumber(part(datefield, 3, 5)),
          parsenumber(part(datefield, 6, 10))};
}
