#include "tally/reportwindow.h"

#include "text/parsenumber.h"

namespace {

// The part of field from start up to stop, as far as the field reaches.
std::string_view part(std::string_view field, std::size_t start, std::size_t stop) {
  if (start >= field.size()) return {};
  return field.substr(start, stop - start);
}

}  // namespace

std::int64_t daynumber(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
  // Counted in 400-year eras from 1 March of year 0, so that the leap day
  // is the last of its year.
  std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yearofera = y - era * 400;                                    // 0 to 399
  std::int64_t shifted = month > 2 ? month - 3 : month + 9;                  // March is 0
  std::int64_t dayofyear = (153 * shifted + 2) / 5 + day - 1;                // 0 to 365
  std::int64_t dayofera = yearofera * 365 + yearofera / 4 - yearofera / 100 + dayofyear;
  return era * 146097 + dayofera - 719468;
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
    window.last = daynumber(window.year, window.month, window.day);
    window.first = window.last - (static_cast<std::int64_t>(choice.days) - 1);
  }
  return window;
}

bool inwindowanyform(std::string_view datefield, const reportwindow& window) {
  return windowholds(window, parsenumber(part(datefield, 0, 2)), parsenumber(part(datefield, 3, 5)),
                     parsenumber(part(datefield, 6, 10)));
}
