#include <windows.h>

#include "platform/clock.h"

calendardate localclock::today() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return {local.wYear, local.wMonth, local.wDay};
}
