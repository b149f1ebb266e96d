#pragma once
// A moment as the logs give it, to the minute: a day and a time of day. The
// transfer log orders its lines by it and writes its date and time.

#include <cstdint>
#include <string_view>

#include "text/calendar.h"

/// Minutes since 1 March of year 0 (proleptic Gregorian): any two stamps
/// compare as the moments they name.
using stamp = std::int64_t;

/// A day of the calendar, as the logs write it.
using logday = calendardate;

inline constexpr stamp minutesperday = 24 * 60;

/// Whether year, month and day name a real day (realdate) of the years a
/// log can write: 1 January 1 to 31 December 9999.
bool realday(int year, int month, int day);
/// The stamp of hour:minute on a real day.
stamp makestamp(logday day, int hour, int minute);
/// The day a stamp falls on.
logday dayof(stamp moment);
/// The month (1 to 12) a three-letter English abbreviation names ("Jan"),
/// as the packages write it; 0 for anything else.
int monthnamed(std::string_view name);
/// The value of text when it is one or more decimal digits, at most
/// maxdigits of them; -1 otherwise.
int digitsvalue(std::string_view text, std::size_t maxdigits);
/// The four-digit year a two-digit one names: 80 to 99 are 1980 to 1999,
/// 00 to 79 are 2000 to 2079 (the packages began in the 1980s and 1990s).
int fullyear(int twodigits);
