// boardlog's lasting transfer log on a Windows host: opened sharing every
// access with the BBS and the readers, appended to at its end, cut back to
// a length, flushed, and locked against its readers while it changes. The
// inputs' side of that lock, their length and their seeking are here too.
//
// Windows locks byte ranges for every reader and writer of a file, so no
// byte that anyone reads or writes is ever locked: the lock is one byte far
// past any end a transfer log can reach, as SQLite locks a page that holds
// no data. Readers take it shared and the appending run exclusive; nobody
// else's reads or writes meet it.
#include <cerrno>
#include <cstring>
#include <windows.h>

#include "platform/files-win32.h"
#include "platform/text-win32.h"
#include "platform/writeall-win32.h"
#include "platform/writeall.h"

namespace {

constexpr DWORD lockoffsethigh = 0x7FFFFFF0;

bool lockfar(HANDLE handle, bool exclusive) {
  OVERLAPPED at{};
  at.OffsetHigh = lockoffsethigh;
  return LockFileEx(handle, exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, 1, 0, &at) != 0;
}

void unlockfar(HANDLE handle) {
  OVERLAPPED at{};
  at.OffsetHigh = lockoffsethigh;
  (void)UnlockFileEx(handle, 0, 1, 0, &at);  // a lock not held: nothing to give back
}

template <typename T>
HANDLE handlein(const std::vector<T>& table, int handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= table.size()) return nullptr;
  return table[static_cast<size_t>(handle)];
}

// handlein, with error the system's text for a bad handle where the table
// holds none.
template <typename T>
HANDLE handlein(const std::vector<T>& table, int handle, std::string& error) {
  HANDLE file = handlein(table, handle);
  if (!file) error = win32errortext(ERROR_INVALID_HANDLE);
  return file;
}

bool failwith(std::string& error) {
  error = win32errortext(GetLastError());
  return false;
}

bool lengthof(HANDLE file, std::uint64_t& length, std::string& error) {
  LARGE_INTEGER size{};
  if (!file) return false;
  if (!GetFileSizeEx(file, &size)) return failwith(error);
  length = static_cast<std::uint64_t>(size.QuadPart);
  return true;
}

}  // namespace

bool win32files::inputlength(int handle, std::uint64_t& length, std::string& error) {
  return lengthof(handlein(inputs, handle, error), length, error);
}

bool win32files::seekinput(int handle, std::uint64_t offset, std::string& error) {
  HANDLE file = handlein(inputs, handle, error);
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (!file) return false;
  if (!SetFilePointerEx(file, to, nullptr, FILE_BEGIN)) return failwith(error);
  return true;
}

bool win32files::shareinput(int handle) {
  HANDLE file = handlein(inputs, handle);
  if (!file || !lockfar(file, false)) return false;
  inputslocked.resize(inputs.size());
  inputslocked[static_cast<size_t>(handle)] = true;
  return true;
}

void win32files::unlockinput(int handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= inputslocked.size()) return;
  if (inputslocked[static_cast<size_t>(handle)]) unlockfar(inputs[static_cast<size_t>(handle)]);
  inputslocked[static_cast<size_t>(handle)] = false;
}

int win32files::openappending(const std::string& path, std::string& error) {
  std::wstring wide = widepath(path);
  if (path.empty() || path.find('\0') != std::string::npos) {
    error = win32errortext(ERROR_FILE_NOT_FOUND);
    return -1;
  }
  if (namesdevice(wide)) {
    error = "Not a regular file";
    return -1;
  }
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      error = std::strerror(EISDIR);
      return -1;
    }
    // Refused as DOS refused an open for writing.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      error = win32errortext(ERROR_ACCESS_DENIED);
      return -1;
    }
  }
  // Every share mode: the BBS and the readers open it as they always do.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    failwith(error);
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    (void)CloseHandle(file);  // nothing written through it
    error = "Not a regular file";
    return -1;
  }
  for (size_t i = 0; i < appending.size(); ++i) {
    if (appending[i]) continue;
    appending[i] = file;
    return static_cast<int>(i);
  }
  appending.push_back(file);
  return static_cast<int>(appending.size() - 1);
}

bool win32files::appendinglength(int handle, std::uint64_t& length, std::string& error) {
  return lengthof(handlein(appending, handle, error), length, error);
}

long win32files::readappending(int handle, std::uint64_t offset, char* buffer, std::size_t size,
                               std::string& error) {
  HANDLE file = handlein(appending, handle, error);
  if (!file) return -1;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(file, buffer, want, &got, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    failwith(error);
    return -1;
  }
  return static_cast<long>(got);
}

bool win32files::appendbytes(int handle, std::string_view data, std::string& error) {
  HANDLE file = handlein(appending, handle, error);
  LARGE_INTEGER none{};
  if (!file) return false;
  if (!SetFilePointerEx(file, none, nullptr, FILE_END)) return failwith(error);
  if (int code = writeall(win32handlenumber(file), data, win32handlewrite)) {
    error = std::strerror(code);
    return false;
  }
  return true;
}

bool win32files::cutappending(int handle, std::uint64_t length, std::string& error) {
  HANDLE file = handlein(appending, handle, error);
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(length);
  if (!file) return false;
  if (!SetFilePointerEx(file, to, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) return failwith(error);
  return true;
}

bool win32files::syncappending(int handle, std::string& error) {
  HANDLE file = handlein(appending, handle, error);
  if (!file) return false;
  if (!FlushFileBuffers(file)) return failwith(error);
  return true;
}

bool win32files::lockappending(int handle) {
  HANDLE file = handlein(appending, handle);
  if (!file || !lockfar(file, true)) return false;
  appendinglocked.resize(appending.size());
  appendinglocked[static_cast<size_t>(handle)] = true;
  return true;
}

void win32files::closeappending(int handle) {
  HANDLE file = handlein(appending, handle);
  if (!file) return;
  if (static_cast<size_t>(handle) < appendinglocked.size() && appendinglocked[static_cast<size_t>(handle)])
    unlockfar(file);
  appendinglocked.resize(appending.size());
  appendinglocked[static_cast<size_t>(handle)] = false;
  (void)CloseHandle(file);  // synced or cut by the caller before
  appending[static_cast<size_t>(handle)] = nullptr;
}
