#include "platform/cpus.h"

#include <windows.h>

namespace {

unsigned bitcount(DWORD_PTR mask) {
  unsigned count = 0;
  for (; mask != 0; mask &= mask - 1) ++count;
  return count;
}

}  // namespace

unsigned usablecpus() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  unsigned cpus = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) cpus = bitcount(process);
  if (cpus == 0) {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    cpus = info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
  }
  // A job with a hard cap on CPU time: its rate is in hundredths of a per
  // cent of all the machine's processors.
  JOBOBJECT_CPU_RATE_CONTROL_INFORMATION rate{};
  if (QueryInformationJobObject(nullptr, JobObjectCpuRateControlInformation, &rate, sizeof rate,
                                nullptr) &&
      (rate.ControlFlags & JOB_OBJECT_CPU_RATE_CONTROL_ENABLE) != 0 &&
      (rate.ControlFlags & JOB_OBJECT_CPU_RATE_CONTROL_HARD_CAP) != 0) {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    unsigned long long allowed =
        (static_cast<unsigned long long>(info.dwNumberOfProcessors) * rate.CpuRate + 9999) / 10000;
    if (allowed != 0 && allowed < cpus) cpus = static_cast<unsigned>(allowed);
  }
  return cpus;
}
