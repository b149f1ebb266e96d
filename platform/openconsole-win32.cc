#include <windows.h>

#include "platform/headlessconsole.h"
#include "platform/openconsole.h"
#include "platform/console-win32.h"

std::unique_ptr<console> openconsole() {
  // The Win32 console when the standard error stream is one; otherwise
  // (a scheduled task, a service, a pipe or file) the headless rows go
  // there.
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error && error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode)) {
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    if (screen != INVALID_HANDLE_VALUE) return std::make_unique<win32console>(screen);
  }
  return std::make_unique<headlessconsole>();
}
