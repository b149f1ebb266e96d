/*
 * Turns dates and clock times into minute counts and back, and reads the small numbers, month
 * names and two-digit years of log lines.
 */
#include "logs/stamp.h"

bool realday(int year, int month, int day) {
  return year >= 1 && year <= 9999 && realdate(year, month, day);
}

stamp makestamp(logday day, int hour, int minute) {
  return daynumber(day) * minutesperday + hour * 60 + minute;
}

// The division drops the time of day; it rounds toward zero, so it suits only stamps of zero or
// more.
logday dayof(stamp moment) { return dateofday(moment / minutesperday); }

int monthnamed(std::string_view name) {
  static constexpr std::string_view names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int i = 0; i < 12; ++i)
    if (name == names[i]) return i + 1;
  return 0;
}

int digitsvalue(std::string_view text, std::size_t maxdigits) {
  // At most nine digits surely fit a 32-bit int, so callers keep maxdigits to 9.
  if (text.empty() || text.size() > maxdigits) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

int fullyear(int twodigits) { return twodigits >= 80 ? 1900 + twodigits : 2000 + twodigits; }
