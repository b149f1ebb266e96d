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

namespace {

// One WriteConsoleW for writeall: the bytes are UTF-16 text, of which at
// most 16384 characters go at once (a console takes no more in one call),
// and a surrogate pair is never split between two calls. The count given
// back is in bytes, two to a character, so writeall goes on where the
// console stopped.
long writeconsole(int, const void* data, std::size_t size) {
  const wchar_t* text = static_cast<const wchar_t*>(data);
  std::size_t characters = size / sizeof(wchar_t);
  DWORD want = characters > 16384 ? 16384 : static_cast<DWORD>(characters);
  if (want > 1 && want < characters && text[want - 1] >= 0xD800 && text[want - 1] <= 0xDBFF) --want;
  DWORD put = 0;
  if (!WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), text, want, &put, nullptr)) {
    errno = win32errno(GetLastError());
    return -1;
  }
  return static_cast<long>(put * sizeof(wchar_t));
}

}  // namespace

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
    std::string_view units(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    if (int code = writeall(1, units, writeconsole)) {
      error = std::strerror(code);
      return false;
    }
    return true;
  }
  if (int code = writeall(1, data)) {
    error = std::strerror(code);
    return false;
  }
  return true;
}
