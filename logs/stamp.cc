/*
 * Turns calendar days into a count of minutes and back, so that moments can be compared and
 * subtracted as plain integers. makestamp and dayof agree on the day for real days, but makestamp
 * checks nothing: a day must pass realday first. The text helpers report failure as -1 or 0, which
 * realday refuses as a year, month or day.
 */
#include "logs/stamp.h"

namespace {

// Days from 1 March of year 0: the year counted from March, so the leap
// day ends it, and the usual 400-year cycle.
std::int64_t daynumber(int year, int month, int day) {
  std::int64_t y = month <= 2 ? year - 1 : year;
  std::int64_t era = y / 400;
  std::int64_t yearofera = y - era * 400;
  // (153 * m + 2) / 5 gives the days before month m from March: 31 for April (m = 1), 61 for May
  // (m = 2).
  std::int64_t dayofyear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  std::int64_t dayofera = yearofera * 365 + yearofera / 4 - yearofera / 100 + dayofyear;
  return era * 146097 + dayofera;
}

}  // namespace

bool realday(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int length = lengths[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= length;
}

stamp makestamp(logday day, int hour, int minute) {
  return daynumber(day.year, day.month, day.day) * minutesperday + hour * 60 + minute;
}

logday dayof(stamp moment) {
  // Division rounds toward zero, so this holds for stamps from 0 up, as real days give.
  std::int64_t days = moment / minutesperday;
  std::int64_t era = days / 146097;
  std::int64_t dayofera = days - era * 146097;
  // The corrections keep a leap day in its own year: day 1460 gives (1460 - 1) / 365 = 3, where
  // 1460 / 365 would give 4.
  std::int64_t yearofera =
      (dayofera - dayofera / 1460 + dayofera / 36524 - dayofera / 146096) / 365;
  std::int64_t dayofyear = dayofera - (365 * yearofera + yearofera / 4 - yearofera / 100);
  std::int64_t monthfrommarch = (5 * dayofyear + 2) / 153;
  int day = static_cast<int>(dayofyear - (153 * monthfrommarch + 2) / 5 + 1);
  int month = static_cast<int>(monthfrommarch < 10 ? monthfrommarch + 3 : monthfrommarch - 9);
  int year = static_cast<int>(yearofera + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

int monthnamed(std::string_view name) {
  static constexpr std::string_view names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int i = 0; i < 12; ++i)
    if (name == names[i]) return i + 1;
  return 0;
}

int digitsvalue(std::string_view text, std::size_t maxdigits) {
  if (text.empty() || text.size() > maxdigits) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

int fullyear(int twodigits) { return twodigits >= 80 ? 1900 + twodigits : 2000 + twodigits; }
