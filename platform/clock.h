#pragma once
// Today's date, read once at the start of a run.

#include <cstdint>

struct calendardate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
};

struct clocksource {
  virtual ~clocksource() = default;
  /// Today's local date.
  virtual calendardate today() = 0;
};

/// The local calendar date of the moment seconds after 1970-01-01 00:00 UTC,
/// in the host's time zone; the zero date where the host cannot convert it.
calendardate localdateof(std::int64_t seconds);

/// The system clock in local time.
struct localclock : clocksource {
  calendardate today() override;
};
