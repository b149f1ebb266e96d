// What file an open input is, and where an output would go: volumes'
// serial numbers and files' indices on them.
#include <windows.h>

#include "platform/files-win32.h"
#include "platform/text-win32.h"

namespace {

// The identity of what handle holds; not known, with code set, when the
// system cannot tell.
fileidentity identityof(HANDLE handle, DWORD& code) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    code = GetLastError();
    return {};
  }
  return {true, info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

fileidentity identityatpath(const std::wstring& path) {
  HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  DWORD code = 0;
  fileidentity identity = identityof(handle, code);
  (void)CloseHandle(handle);  // only looked at
  return identity;
}

fileidentity win32files::inputidentity(int handle, std::string& error) {
  if (handle < 0 || static_cast<size_t>(handle) >= inputs.size() || !inputs[handle]) {
    error = win32errortext(ERROR_INVALID_HANDLE);
    return {};
  }
  DWORD code = 0;
  fileidentity identity = identityof(inputs[handle], code);
  if (!identity.known) error = win32errortext(code);
  return identity;
}

// The full path as Windows makes it (".." resolved, trailing dots and
// blanks dropped, as every open of the name drops them), its directory and
// its name in upper case, since names that differ in case are one file.
outputplace win32files::placeofoutput(const std::string& path) {
  outputplace place;
  if (path.empty() || path.find('\0') != std::string::npos) return place;
  std::wstring wide = widepath(path);
  if (namesdevice(wide)) return place;
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return place;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return place;
  full.resize(length);
  std::size_t slash = full.find_last_of(L"\\/");
  if (slash == std::wstring::npos || slash + 1 == full.size()) return place;
  place.directory = identityatpath(full.substr(0, slash + 1));
  if (!place.directory.known) return place;
  place.file = identityatpath(full);
  std::wstring name = full.substr(slash + 1);
  std::wstring upper(name.size(), L'\0');
  int mapped = LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, name.c_str(), static_cast<int>(name.size()),
                            upper.data(), static_cast<int>(upper.size()));
  if (mapped != static_cast<int>(name.size())) upper = name;  // compared as it stands then
  place.name.assign(reinterpret_cast<const char*>(upper.data()), upper.size() * sizeof(wchar_t));
  return place;
}
