/*
 * Gives the local calendar date from Windows, for the present moment or for a count of seconds
 * from 1970.
 */
#include <windows.h>

#include "platform/clock.h"

calendardate localdateof(std::int64_t seconds) {
  // A FILETIME counts 100 ns steps from 1601-01-01 UTC.
  constexpr std::int64_t from1601 = 11644473600;
  // Tested before the arithmetic: below this range the sum would be negative, above it the product
  // would pass INT64_MAX.
  if (seconds < -from1601 || seconds > (INT64_MAX / 10000000) - from1601) return {};
  ULARGE_INTEGER steps{};
  steps.QuadPart = static_cast<ULONGLONG>(seconds + from1601) * 10000000u;
  FILETIME moment{steps.LowPart, steps.HighPart};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (!FileTimeToSystemTime(&moment, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return {};
  }
  return {local.wYear, local.wMonth, local.wDay};
}

calendardate localclock::today() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return {local.wYear, local.wMonth, local.wDay};
}
