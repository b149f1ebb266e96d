#pragma once
// Today's date, read once at the start of a run.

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

/// The system clock in local time.
struct localclock : clocksource {
  calendardate today() override;
};
