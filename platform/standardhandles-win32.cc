/*
 * Points each standard handle that is null or invalid at the NUL device, stopping at the first
 * failure.
 */
#include <windows.h>

#include "platform/standardhandles.h"

bool openstandardhandles(missinghandles& missing) {
  const struct {
    DWORD which;
    // A reference, so the loop's assignment lands in the caller's missinghandles.
    bool& missed;
  } handles[] = {{STD_INPUT_HANDLE, missing.input},
                 {STD_OUTPUT_HANDLE, missing.output},
                 {STD_ERROR_HANDLE, missing.error}};
  for (const auto& [which, missed] : handles) {
    HANDLE handle = GetStdHandle(which);
    if (handle && handle != INVALID_HANDLE_VALUE) continue;
    // Set before NUL is opened, so the mark stands even when false is returned.
    missed = true;
    HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (null == INVALID_HANDLE_VALUE || !SetStdHandle(which, null)) return false;
  }
  return true;
}

bool openstandardhandles() {
  missinghandles missing;
  return openstandardhandles(missing);
}
