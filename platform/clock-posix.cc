#include <ctime>

#include "platform/clock.h"

calendardate localclock::today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  calendardate date;
  if (localtime_r(&now, &local)) {
    date.year = local.tm_year + 1900;
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
  }
  return date;
}
