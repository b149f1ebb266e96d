#include "tally/reportwindow.h"

#include "text/parsenumber.h"

namespace {

// The part of field from start up to stop, as far as the field reaches.
std::string_view part(std::string_view field, std::size_t start, std::size_t stop) {
  if (start >= field.size()) return {};
  return field.substr(start, stop - start);
}

}  // namespace

reportwindow makereportwindow(const calendardate& today) {
  reportwindow window;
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
  return window;
}

bool inwindowanyform(std::string_view datefield, const reportwindow& window) {
  return windowholds(window, parsenumber(part(datefield, 0, 2)), parsenumber(part(datefield, 3, 5)),
                     parsenumber(part(datefield, 6, 10)));
}
