#pragma once
// The reporting window: the previous month from today's day of the month
// on, and the whole current month.

#include <cstdint>
#include <string_view>

#include "platform/clock.h"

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
/// Whether a log date field (MM?DD?YYYY, cut at positions 2, 5 and 10)
/// lies in the window. Fields shorter than ten characters read as far as
/// they reach.
bool inwindow(std::string_view datefield, const reportwindow& window);
