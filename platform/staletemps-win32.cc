#include "platform/staletemps-win32.h"

#include <cstdio>
#include <windows.h>

#include "platform/files-win32.h"

void* openglobalmutex(const std::wstring& name) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (!mutex && name.starts_with(L"Global\\")) mutex = CreateMutexW(nullptr, FALSE, name.c_str() + 7);
  return mutex;
}

// Named for the directory's identity, so that every spelling of its path,
// and every link to it, meets the same lock.
void* holdsweeplock(const fileidentity& directory) {
  if (!directory.known) return nullptr;
  wchar_t name[64];
  std::swprintf(name, 64, L"Global\\dlboard-sweep-%016llx-%016llx",
                static_cast<unsigned long long>(directory.volume),
                static_cast<unsigned long long>(directory.file));
  HANDLE mutex = openglobalmutex(name);
  if (!mutex) return nullptr;
  DWORD waited = WaitForSingleObject(mutex, INFINITE);
  // A run killed while it held the lock leaves it abandoned: taken all the
  // same.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    (void)CloseHandle(mutex);
    return nullptr;
  }
  return mutex;
}

void letgosweeplock(void* lock) {
  if (!lock) return;
  (void)ReleaseMutex(lock);
  (void)CloseHandle(lock);
}

void sweepstaletemps(const std::wstring& directory) {
  void* lock = holdsweeplock(identityatpath(directory));
  if (!lock) return;
  WIN32_FIND_DATAW found{};
  HANDLE list = FindFirstFileW((directory + L".bulletin.*").c_str(), &found);
  if (list != INVALID_HANDLE_VALUE) {
    do {
      constexpr DWORD passedover = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
      if ((found.dwFileAttributes & passedover) != 0 || !istempbulletin(found.cFileName)) continue;
      // Opened sharing nothing, it opens only where nobody has it open,
      // and goes as it is closed.
      HANDLE stale = CreateFileW((directory + found.cFileName).c_str(), DELETE, 0, nullptr,
                                 OPEN_EXISTING,
                                 FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (stale != INVALID_HANDLE_VALUE) (void)CloseHandle(stale);
    } while (FindNextFileW(list, &found));
    (void)FindClose(list);
  }
  letgosweeplock(lock);
}
