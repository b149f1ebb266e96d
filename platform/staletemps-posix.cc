#include "platform/staletemps-posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files-posix.h"

void sweepstaletemps(int dir) {
  int listhandle = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* list = listhandle >= 0 ? fdopendir(listhandle) : nullptr;
  if (!list && listhandle >= 0) (void)close(listhandle);
  while (list) {
    dirent* entry = readdir(list);
    if (!entry) break;
    if (!istempname(entry->d_name)) continue;
    int stale = openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (stale < 0) continue;
    // Locked, it is nobody's: its writer would hold the lock. The name must
    // still be that file, so nothing that took its place is removed.
    struct stat st {};
    struct stat named {};
    if (fstat(stale, &st) == 0 && S_ISREG(st.st_mode) && flock(stale, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
      (void)unlinkat(dir, entry->d_name, 0);
    }
    (void)close(stale);  // only read from: nothing of it is lost
  }
  if (list) (void)closedir(list);
}
