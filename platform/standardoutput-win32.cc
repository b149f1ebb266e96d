// The standard output stream on Windows: a console is given characters,
// anything else the bytes, through WriteFile.
#include <cerrno>
#include <cstring>
#include <windows.h>

#include "platform/standardoutput.h"
#include "platform/text-win32.h"
#include "platform/writeall.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

bool writestandardoutput(std::string_view text) { return writeall(1, text) == 0; }

bool outputisterminal() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!out || out == INVALID_HANDLE_VALUE || !GetConsoleMode(out, &mode)) return false;
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  return SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool writeoutput(std::string_view data, std::string& error) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out && out != INVALID_HANDLE_VALUE && GetConsoleMode(out, &mode)) {
    // A console shows characters, not bytes: the UTF-8 text is handed over
    // as UTF-16, so the box and block characters stand whatever its code
    // page is.
    std::wstring wide;
    if (!data.empty()) {
      int count = MultiByteToWideChar(CP_UTF8, 0, data.data(), static_cast<int>(data.size()),
                                      nullptr, 0);
      wide.resize(static_cast<std::size_t>(count));
      MultiByteToWideChar(CP_UTF8, 0, data.data(), static_cast<int>(data.size()), wide.data(),
                          count);
    }
    std::wstring_view rest = wide;
    while (!rest.empty()) {
      DWORD want = rest.size() > 16384 ? 16384 : static_cast<DWORD>(rest.size());
      // A surrogate pair is never split between two writes.
      if (want < rest.size() && rest[want - 1] >= 0xD800 && rest[want - 1] <= 0xDBFF) --want;
      DWORD put = 0;
      if (!WriteConsoleW(out, rest.data(), want, &put, nullptr) || put == 0) {
        error = win32errortext(GetLastError());
        return false;
      }
      rest.remove_prefix(put);
    }
    return true;
  }
  if (int code = writeall(1, data)) {
    error = std::strerror(code);
    return false;
  }
  return true;
}
