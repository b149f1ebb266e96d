/*
 * Points a null or invalid standard handle at the NUL device, and stops at the first failure.
 */
#include <initializer_list>
#include <windows.h>

#include "platform/standardhandles.h"

bool openstandardhandles() {
  for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE handle = GetStdHandle(which);
    if (handle && handle != INVALID_HANDLE_VALUE) continue;
    HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    // A handle set here stays open, as the process's standard slot now refers to it.
    if (null == INVALID_HANDLE_VALUE || !SetStdHandle(which, null)) return false;
  }
  return true;
}
