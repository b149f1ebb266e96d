#include <ctime>

#include "platform/clock.h"

// Dates after 2038 need a 64-bit time_t; a 32-bit system gets one with
// _TIME_BITS=64, which the build sets.
static_assert(sizeof(std::time_t) >= 8, "time_t must be 64-bit (build with _TIME_BITS=64)");

calendardate localdateof(std::int64_t seconds) {
  std::time_t moment = static_cast<std::time_t>(seconds);
  std::tm local{};
  calendardate date;
  if (moment == seconds && localtime_r(&moment, &local)) {
    date.year = local.tm_year + 1900;
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
  }
  return date;
}

calendardate localclock::today() { return localdateof(static_cast<std::int64_t>(std::time(nullptr))); }
