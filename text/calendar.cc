#include "text/calendar.h"

namespace {

// The day numbers run in cycles of 400 years (146097 days), each begun on
// 1 March, so that the leap day ends a year instead of falling in it.
constexpr std::int64_t daysofcycle = 146097;

// Whole cycles below value, rounding down for values before the first.
std::int64_t cycleof(std::int64_t value, std::int64_t length) {
  return (value >= 0 ? value : value - (length - 1)) / length;
}

}  // namespace

std::int64_t daynumber(const calendardate& date) {
  // The year counted from March: January and February end the year before.
  std::int64_t year = date.month <= 2 ? std::int64_t{date.year} - 1 : date.year;
  std::int64_t cycle = cycleof(year, 400);
  std::int64_t yearofcycle = year - cycle * 400;
  std::int64_t monthfrommarch = date.month > 2 ? date.month - 3 : date.month + 9;
  std::int64_t dayofyear = (153 * monthfrommarch + 2) / 5 + date.day - 1;
  std::int64_t dayofcycle = yearofcycle * 365 + yearofcycle / 4 - yearofcycle / 100 + dayofyear;
  return cycle * daysofcycle + dayofcycle;
}

calendardate dateofday(std::int64_t number) {
  std::int64_t cycle = cycleof(number, daysofcycle);
  std::int64_t dayofcycle = number - cycle * daysofcycle;
  std::int64_t yearofcycle =
      (dayofcycle - dayofcycle / 1460 + dayofcycle / 36524 - dayofcycle / 146096) / 365;
  std::int64_t dayofyear = dayofcycle - (365 * yearofcycle + yearofcycle / 4 - yearofcycle / 100);
  std::int64_t monthfrommarch = (5 * dayofyear + 2) / 153;
  int day = static_cast<int>(dayofyear - (153 * monthfrommarch + 2) / 5 + 1);
  int month = static_cast<int>(monthfrommarch < 10 ? monthfrommarch + 3 : monthfrommarch - 9);
  int year = static_cast<int>(yearofcycle + cycle * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

calendardate daysbefore(const calendardate& date, std::uint32_t days) {
  return dateofday(daynumber(date) - days);
}

namespace {

void appendzerofilled(std::string& out, int value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

// The value of text when it is all digits; -1 otherwise.
int digitsof(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

void appendisodate(std::string& out, const calendardate& date) {
  appendzerofilled(out, date.year, 4);
  out += '-';
  appendzerofilled(out, date.month, 2);
  out += '-';
  appendzerofilled(out, date.day, 2);
}

bool readisodate(std::string_view text, calendardate& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  date = {digitsof(text.substr(0, 4)), digitsof(text.substr(5, 2)), digitsof(text.substr(8, 2))};
  return date.year >= 0 && realdate(date.year, date.month, date.day);
}
