// Listing a directory of logs on Windows: the names as the OEM bytes the
// other paths of a run are, so each can be opened again.
#include <cerrno>
#include <cstring>
#include <windows.h>

#include "platform/files-win32.h"
#include "platform/text-win32.h"

listresult win32files::listdirectory(const std::string& path, std::vector<std::string>& names,
                                     std::string& error) {
  names.clear();
  if (path.empty() || path.find('\0') != std::string::npos) return listresult::notdirectory;
  std::wstring wide = widepath(path);
  if (namesdevice(wide)) return listresult::notdirectory;
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return listresult::notdirectory;
  std::wstring pattern = wide;
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return listresult::listed;
    error = win32errortext(code);
    return listresult::failed;
  }
  do {
    std::wstring_view name = found.cFileName;
    std::string bytes;
    // A name with no OEM form could not be opened again from its bytes.
    if (name != L"." && name != L".." && oempath(name, bytes)) names.push_back(bytes);
  } while (FindNextFileW(search, &found));
  DWORD code = GetLastError();
  FindClose(search);
  if (code != ERROR_NO_MORE_FILES) {
    error = win32errortext(code);
    names.clear();
    return listresult::failed;
  }
  return listresult::listed;
}
