// boardview's files and output on Windows.
#include <cerrno>
#include <cstring>
#include <windows.h>

#include "platform/viewfiles.h"
#include "platform/text-win32.h"
#include "platform/writeall.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace {

HANDLE handleof(const viewinput& input) { return reinterpret_cast<HANDLE>(input.handle); }

}  // namespace

viewinput::~viewinput() {
  if (handle != -1) CloseHandle(handleof(*this));
}

bool openviewinput(const std::string& path, viewinput& input, std::string& error) {
  if (path.empty() || path.find('\0') != std::string::npos) {
    error = std::strerror(ENOENT);
    return false;
  }
  std::wstring wide = widepath(path);
  // Devices are refused by name before anything opens them: opening one (a
  // serial port, the console) can wait or have effects of its own.
  if (namesdevice(wide)) {
    error = "Not a regular file";
    return false;
  }
  // Opened with backup semantics so a directory opens too and is told apart
  // on the open handle, as a file replaced meanwhile would be.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = win32errortext(GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)) {
    CloseHandle(file);
    error = "Not a regular file";
    return false;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    error = std::strerror(EISDIR);
    return false;
  }
  if (input.handle != -1) CloseHandle(handleof(input));
  input.handle = reinterpret_cast<std::intptr_t>(file);
  return true;
}

long readviewinput(viewinput& input, char* buffer, std::size_t size, std::string& error) {
  DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(handleof(input), buffer, want, &got, nullptr)) {
    DWORD code = GetLastError();
    if (code == ERROR_HANDLE_EOF) return 0;
    error = win32errortext(code);
    return -1;
  }
  return static_cast<long>(got);
}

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
