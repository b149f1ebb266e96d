/*
 * Points each missing standard handle at NUL, so later reads and writes have a handle to use, and
 * writes error text in pieces.
 */
#include <windows.h>

#include "platform/standardhandles.h"

bool openstandardhandles() {
  for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE handle = GetStdHandle(which);
    if (handle && handle != INVALID_HANDLE_VALUE) continue;
    HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (null == INVALID_HANDLE_VALUE || !SetStdHandle(which, null)) return false;
  }
  return true;
}

void writestandarderror(std::string_view text) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  while (!text.empty()) {
    DWORD want = text.size() > 16384 ? 16384 : static_cast<DWORD>(text.size());
    DWORD put = 0;
    // A failure, or a write that takes nothing, drops the rest silently; without the zero test the
    // loop could spin forever.
    if (!WriteFile(error, text.data(), want, &put, nullptr) || put == 0) return;
    text.remove_prefix(put);
  }
}
