#include "platform/files-win32.h"

#include <cerrno>
#include <cstring>
#include <windows.h>

#include "platform/signals.h"
#include "platform/staletemps-win32.h"
#include "platform/text-win32.h"
#include "platform/writeall-win32.h"
#include "platform/writeall.h"

namespace {

bool hasnul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

// What a look-up that failed with code found: a failure of the run (out
// of handles or memory, an I/O error) is never a file that is not there;
// any other failure is the file's, and it counts as absent.
measured failureoutcome(DWORD code, std::string& error) {
  switch (code) {
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
      error = win32errortext(code);
      return measured::exhausted;
    case ERROR_IO_DEVICE:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
      error = win32errortext(code);
      return measured::failed;
    default:
      return measured::absent;
  }
}

// A free slot of table, or a new one at its end.
template <typename T, typename Free>
int slotof(std::vector<T>& table, Free isfree) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (isfree(table[i])) return static_cast<int>(i);
  }
  table.emplace_back();
  return static_cast<int>(table.size() - 1);
}

// Opens an existing regular file for reading, sharing it with every other
// reader and writer. Devices are refused by name first: opening one (a
// serial port) can have effects of its own.
HANDLE openregular(const std::wstring& path) {
  if (path.empty() || namesdevice(path)) return INVALID_HANDLE_VALUE;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    (void)CloseHandle(file);
    SetLastError(ERROR_SUCCESS);  // it opened, but is no regular file
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

std::wstring directoryof(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) {
    // "C:NAME" is NAME in the current directory of drive C:.
    if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
    return L".";
  }
  return path.substr(0, slash + 1);
}

}  // namespace

win32files::~win32files() {
  for (size_t i = 0; i < inputs.size(); ++i) closeinput(static_cast<int>(i));
  for (size_t i = 0; i < appending.size(); ++i) closeappending(static_cast<int>(i));
  for (size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].handle) abandonreplace(static_cast<int>(i));
  }
  for (size_t i = 0; i < locks.size(); ++i) unlockwriting(static_cast<int>(i));
}

std::string win32files::workingdirectory() {
  if (!dirname.empty()) return dirname;
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring wide(size, L'\0');
  DWORD length = size > 0 ? GetCurrentDirectoryW(size, wide.data()) : 0;
  std::string bytes;
  // A directory whose name has no OEM form cannot be named in the composed
  // paths; they are composed against "." then.
  if (length == 0 || length >= size || !oempath(std::wstring_view(wide.data(), length), bytes)) {
    return ".";
  }
  return bytes;
}

int win32files::openinput(const std::string& path, inputfailure& failure) {
  failure = inputfailure();
  if (path.empty() || hasnul(path)) {
    failure.error = std::strerror(ENOENT);
    failure.missing = true;
    return -1;
  }
  std::wstring wide = widepath(path);
  if (namesdevice(wide)) {
    failure.error = "Not a regular file";
    return -1;
  }
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD code = GetLastError();
    failure.error = win32errortext(code);
    failure.missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    return -1;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    failure.error = std::strerror(EISDIR);
    return -1;
  }
  HANDLE file = openregular(wide);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    failure.error = code == ERROR_SUCCESS ? "Not a regular file" : win32errortext(code);
    return -1;
  }
  int slot = slotof(inputs, [](void* h) { return h == nullptr; });
  inputs[static_cast<size_t>(slot)] = file;
  return slot;
}

long win32files::readinput(int handle, char* buffer, std::size_t size, std::string& error) {
  if (handle < 0 || static_cast<size_t>(handle) >= inputs.size() || !inputs[handle]) {
    error = win32errortext(ERROR_INVALID_HANDLE);
    return -1;
  }
  DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(inputs[handle], buffer, want, &got, nullptr)) {
    DWORD code = GetLastError();
    if (code == ERROR_HANDLE_EOF) return 0;
    error = win32errortext(code);
    return -1;
  }
  return static_cast<long>(got);
}

// Inputs are only read from, and a lock or a temporary file given up on
// holds nothing of a bulletin: a failing close or delete there loses
// nothing (the commit checks the close that can).
void win32files::closeinput(int handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= inputs.size() || !inputs[handle]) return;
  unlockinput(handle);
  (void)CloseHandle(inputs[handle]);
  inputs[handle] = nullptr;
}

int win32files::opendirectory(const std::string& path) {
  if (path.empty() || hasnul(path)) return -1;
  std::wstring wide = widepath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return -1;
  }
  int slot = slotof(directories, [](const std::wstring& d) { return d.empty(); });
  directories[static_cast<size_t>(slot)] = wide;
  return slot;
}

void win32files::closedirectory(int handle) {
  if (handle >= 0 && static_cast<size_t>(handle) < directories.size()) directories[handle].clear();
}

// A directory here holds no system handle, so there is no limit to keep to.
std::size_t win32files::handlelimit() { return std::size_t{1} << 20; }

measured win32files::measureat(int dirhandle, const char* name, std::uint64_t& length,
                               std::string& error) {
  std::wstring path;
  if (dirhandle != workingdirhandle) {
    if (dirhandle < 0 || static_cast<size_t>(dirhandle) >= directories.size()) {
      return measured::absent;
    }
    path = directories[dirhandle];
  }
  path += widepath(name);
  if (namesdevice(path)) return measured::absent;
  // The attributes are the existence test; only a file is worth an open,
  // and most look-ups miss here.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    return failureoutcome(GetLastError(), error);
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return measured::absent;
  HANDLE file = openregular(path);
  if (file == INVALID_HANDLE_VALUE) return failureoutcome(GetLastError(), error);
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) != 0;
  DWORD code = ok ? ERROR_SUCCESS : GetLastError();
  (void)CloseHandle(file);  // only measured
  if (!ok) return failureoutcome(code, error);
  length = static_cast<std::uint64_t>(size.QuadPart);
  return measured::found;
}

bool istempbulletin(const std::wstring& name) {
  constexpr std::wstring_view prefix = L".bulletin.";
  if (name.size() != prefix.size() + 8 || !name.starts_with(prefix)) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    wchar_t c = name[i];
    if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))) {
      return false;
    }
  }
  return true;
}

int win32files::lockwriting(const std::string& directory, bool wait) {
  if (directory.empty() || hasnul(directory)) return lockunavailable;
  std::wstring wide = widepath(directory);
  wchar_t full[32768];
  DWORD length = GetFullPathNameW(wide.c_str(), 32768, full, nullptr);
  if (length == 0 || length >= 32768) return lockunavailable;
  std::wstring path(full, length);
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return lockunavailable;
  }
  // One name per directory, whatever the case its path is written in.
  std::uint64_t hash = 14695981039346656037ull;
  for (wchar_t c : path) {
    wchar_t folded = c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c == L'/' ? L'\\' : c;
    hash = (hash ^ static_cast<std::uint64_t>(folded)) * 1099511628211ull;
  }
  std::wstring name = L"Global\\dlboard-";
  for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 15];
  HANDLE mutex = openglobalmutex(name);
  if (!mutex) return lockunavailable;
  DWORD waited = WaitForSingleObject(mutex, wait ? INFINITE : 0);
  if (waited == WAIT_TIMEOUT) {
    (void)CloseHandle(mutex);
    return lockbusy;
  }
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    (void)CloseHandle(mutex);
    return lockunavailable;
  }
  int slot = slotof(locks, [](void* h) { return h == nullptr; });
  locks[static_cast<size_t>(slot)] = mutex;
  lockdirectories.resize(locks.size());
  lockdirectories[static_cast<size_t>(slot)] = path;
  return slot;
}

void win32files::removestaletemps(int lock) {
  if (lock < 0 || static_cast<size_t>(lock) >= locks.size() || !locks[lock]) return;
  // With the lock held no other run writes bulletins here, so a staged file
  // nobody holds open is one a killed run left; one another writer still
  // has open stays, as does one that cannot be listed or deleted for any
  // other reason: it costs room, never a bulletin.
  sweeponce(lockdirectories[static_cast<size_t>(lock)] + L"\\");
}

void win32files::sweeponce(const std::wstring& directory) {
  fileidentity identity = identityatpath(directory);
  if (!identity.known) return;
  for (const fileidentity& done : swept) {
    if (samefile(done, identity)) return;
  }
  swept.push_back(identity);
  sweepstaletemps(directory);
}

void win32files::unlockwriting(int handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= locks.size() || !locks[handle]) return;
  (void)ReleaseMutex(locks[handle]);
  (void)CloseHandle(locks[handle]);
  locks[handle] = nullptr;
}

int win32files::beginreplace(const std::string& path, std::string& error) {
  std::wstring target = widepath(path);
  if (path.empty() || hasnul(path) || namesdevice(target)) {
    error = win32errortext(path.empty() || hasnul(path) ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return -1;
  }
  DWORD attributes = GetFileAttributesW(target.c_str());
  bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists) {
    // Refused as DOS refused an open for writing: a read-only file, a
    // directory, a file the system will not let the run write.
    if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
      error = win32errortext(ERROR_ACCESS_DENIED);
      return -1;
    }
    HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
      error = win32errortext(GetLastError());
      return -1;
    }
    (void)CloseHandle(probe);
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    error = win32errortext(GetLastError());
    return -1;
  }
  // The temporary file stands beside the target, so the replace stays in
  // one directory and one volume; its name has the form every platform's
  // temporary bulletins have.
  std::wstring stem = directoryof(target);
  if (stem.size() == 2 && stem[1] == L':') stem += L'.';
  if (stem.back() != L'\\' && stem.back() != L'/') stem += L'\\';
  stem += L".bulletin.";
  static constexpr wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring temp;
  std::uint64_t seed = GetTickCount64() ^ (std::uint64_t{GetCurrentProcessId()} << 32);
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    std::uint64_t mix = seed + 0x9E3779B97F4A7C15ull * ++tempserial;
    mix = (mix ^ (mix >> 31)) * 0xBF58476D1CE4E5B9ull;
    temp = stem;
    for (int i = 0; i < 8; ++i, mix /= 62) temp += letters[mix % 62];
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = win32errortext(GetLastError());
    return -1;
  }
  std::string tempbytes;
  int signalslot = oempath(temp, tempbytes) ? registersignaltemp(wholepath, tempbytes.c_str()) : -1;
  int slot = slotof(pending, [](const replacement& r) { return r.handle == nullptr; });
  pending[static_cast<size_t>(slot)] = {file, temp, target, exists, signalslot};
  // What killed runs staged here goes, once a run; the new file, open and
  // shared with nobody, is safe from the sweep.
  sweeponce(stem.substr(0, stem.size() - std::wstring_view(L".bulletin.").size()));
  return slot;
}

bool win32files::writereplace(int handle, std::string_view data, std::string& error) {
  if (handle < 0 || static_cast<size_t>(handle) >= pending.size() || !pending[handle].handle) {
    error = win32errortext(ERROR_INVALID_HANDLE);
    return false;
  }
  if (int code = writeall(win32handlenumber(pending[handle].handle), data, win32handlewrite)) {
    error = std::strerror(code);
    return false;
  }
  return true;
}

bool win32files::commitreplace(int handle, std::string& error, ownershiplost& lost) {
  lost = ownershiplost();
  if (handle < 0 || static_cast<size_t>(handle) >= pending.size() || !pending[handle].handle) {
    error = win32errortext(ERROR_INVALID_HANDLE);
    return false;
  }
  replacement done = pending[handle];
  pending[handle] = replacement();
  // The new bulletin's data reaches the disk before it takes the old one's
  // place, so a power cut leaves the old or the new one.
  bool ok = FlushFileBuffers(done.handle) != 0;
  DWORD code = ok ? 0 : GetLastError();
  // Closed, the staged file is open to a sweep until it is in place: the
  // two take turns under the directory's sweep lock.
  void* sweeplock = holdsweeplock(identityatpath(directoryof(done.temp)));
  if (!CloseHandle(done.handle) && ok) {
    ok = false;
    code = GetLastError();
  }
  if (ok) {
    // ReplaceFileW keeps what the old file had (its attributes, its
    // security); a target that is not there (any more) is moved to.
    bool replaced = done.targetexists &&
                    ReplaceFileW(done.target.c_str(), done.temp.c_str(), nullptr,
                                 REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
    if (!replaced && !MoveFileExW(done.temp.c_str(), done.target.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      ok = false;
      code = GetLastError();
    }
  }
  if (!ok) {
    error = win32errortext(code);
    (void)DeleteFileW(done.temp.c_str());
  }
  letgosweeplock(sweeplock);
  forgetsignaltemp(done.signalslot);
  return ok;
}

void win32files::abandonreplace(int handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= pending.size() || !pending[handle].handle) return;
  (void)CloseHandle(pending[handle].handle);
  (void)DeleteFileW(pending[handle].temp.c_str());
  forgetsignaltemp(pending[handle].signalslot);
  pending[handle] = replacement();
}
