/*
 * Converts paths between OEM bytes and UTF-16, maps Win32 error codes to errno values, and
 * recognises paths that name devices. Both conversions call the system's converter twice, first
 * for the size and then for the text. oempath checks its result by passing it back through
 * widepath.
 */
#include "platform/text-win32.h"

#include <cerrno>
#include <cstring>
#include <windows.h>

std::wstring widepath(std::string_view bytes) {
  // The converter treats a zero length as an error, so empty input never reaches it.
  if (bytes.empty()) return std::wstring();
  int size = MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                 nullptr, 0);
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                        size);
  }
  return wide;
}

// When the sizing call fails or reports a lost character, bytes is left empty; when only the final
// comparison fails, bytes still holds the inexact text, so go by the result and not by the
// contents.
bool oempath(std::wstring_view wide, std::string& bytes) {
  bytes.clear();
  if (wide.empty()) return true;
  BOOL lost = FALSE;
  int size = WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                 0, nullptr, &lost);
  if (size <= 0 || lost) return false;
  bytes.resize(static_cast<size_t>(size));
  WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size,
                      nullptr, &lost);
  // A name must come back from its bytes as it was ("best fit" turns some
  // characters into look-alikes without saying so).
  return !lost && widepath(bytes) == wide;
}

std::string win32errortext(unsigned long code) { return std::strerror(win32errno(code)); }

int win32errno(unsigned long code) {
  int error = EIO;
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      error = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
      error = EACCES;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      error = ENOSPC;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      error = EEXIST;
      break;
    case ERROR_TOO_MANY_OPEN_FILES:
      error = EMFILE;
      break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      error = ENOMEM;
      break;
    case ERROR_INVALID_HANDLE:
      error = EBADF;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      error = ENAMETOOLONG;
      break;
    // ERROR_NO_DATA is what a write gets while the pipe is being closed, so it counts as a broken
    // pipe too.
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      error = EPIPE;
      break;
    default:
      break;
  }
  return error;
}

namespace {

// Changes ASCII letters only, whatever the locale: L'n' (110) becomes L'N' (78).
wchar_t upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; }

bool sameword(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

}  // namespace

// For "C:\tmp\nul .txt" the last component is "nul .txt", the cut at the dot leaves "nul ",
// trimming leaves "nul", and that matches NUL without regard to case.
bool namesdevice(std::wstring_view path) {
  if (path.starts_with(L"\\\\.\\") || path.starts_with(L"//./")) return true;
  // The colon counts as a separator, so the drive-relative "C:con" is tested as "con".
  size_t slash = path.find_last_of(L"\\/:");
  std::wstring_view name = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
  // Windows ignores what follows the first dot, and blanks before it.
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
  for (std::wstring_view device : {L"NUL", L"CON", L"PRN", L"AUX", L"CONIN$", L"CONOUT$"}) {
    if (sameword(name, device)) return true;
  }
  // Exactly one character may follow the prefix: "com3" is a device, while "COM10" has five
  // characters and is an ordinary name.
  if (name.size() == 4 && (sameword(name.substr(0, 3), L"COM") || sameword(name.substr(0, 3), L"LPT"))) {
    wchar_t digit = name[3];
    // COM1 to COM9, and the superscript digits that Windows takes as well.
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
           digit == L'\u00B3';
  }
  return false;
}
