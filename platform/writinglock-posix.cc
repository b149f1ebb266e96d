// The writing lock of a bulletins' directory on a POSIX host: one run at a
// time writes there, and the run that holds it clears what killed runs left.
#include "platform/files-posix.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filecalls-posix.h"
#include "platform/handles-posix.h"
#include "platform/links-posix.h"
#include "platform/staletemps-posix.h"

namespace {

// The lock file of a bulletins' directory that the run may write and search
// but not read (mode 0333): the directory itself cannot be opened to lock
// it there. Its name is not of a bulletin's form nor of a temporary file's.
constexpr char lockfilename[] = ".bulletins.lock";

// Opens the lock file in dir, making it when create is true; only a
// regular file is taken, so nothing planted there can make the run wait.
// One made here may be read by every user, whatever the umask: it holds
// nothing, and every run that writes here must be able to open it.
// Returns a handle, or -1.
int openlockfile(int dir, bool create) {
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  int fd = openat(dir, lockfilename, O_RDONLY | flags);
  if (fd < 0 && errno == ENOENT && create) {
    fd = openat(dir, lockfilename, O_RDONLY | O_CREAT | O_EXCL | flags, 0444);
    if (fd >= 0) {
      (void)fchmod(fd, 0444);  // without it, only the umask's share may read
    } else if (errno == EEXIST) {
      fd = openat(dir, lockfilename, O_RDONLY | flags);  // another run made it meanwhile
    }
  }
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    (void)close(fd);  // only opened to be looked at
    return -1;
  }
  return fd;
}

// Whether a run of some user may write and search the directory open as
// dir without reading it: such a run cannot lock the directory itself and
// locks the lock file, so a run that may read it must lock that file too,
// made first where it is not there yet. Some class of its mode bits with
// write and search but no read tells it, and so may an access list, which
// is not read here: a directory with one is taken to be such a directory.
bool maybeunreadable(int dir) {
  struct stat st {};
  if (fstat(dir, &st) != 0) return true;  // nothing known: the sound way
  for (mode_t shift : {6, 3, 0}) {
    mode_t bits = (st.st_mode >> shift) & 7;
    if ((bits & 3) == 3 && (bits & 4) == 0) return true;
  }
  return hasaccesslist(dir);
}

enum class locktaken { held, busy, failed };

locktaken takelock(int fd, bool wait) {
  while (flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? locktaken::busy : locktaken::failed;
  }
  return locktaken::held;
}

}  // namespace

int posixfiles::lockwriting(const std::string& directory, bool wait) {
  if (directory.empty() || hasnul(directory)) return lockunavailable;
  int base = dirhandle >= 0 ? dirhandle : AT_FDCWD;
  // The bulletins' directory, as the bulletins will find it: a link there
  // that the run may not follow stops the run before anything is written.
  int graph = -1;
  if (int code = openbulletindirectory(base, fromworkingdir(directory), graph)) {
    releasehandle(graph);
    return code == EACCES ? lockrefused : lockunavailable;
  }
  // The directory itself is the lock: no file of its own sits beside the
  // bulletins, and BBSes whose graph directories are links to one directory
  // share it. Where it cannot be opened or locked (a directory the run may
  // write and search but not read), a lock file in it serves; a run that
  // locks the directory takes that file's lock too, making the file where
  // a run of another user could need it (and could make it at any moment
  // otherwise), so runs of both kinds keep out of each other's way.
  int locked = openat(graph, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int lockfile = -1;
  auto giveup = [&](int status) {
    releasehandle(locked);
    releasehandle(lockfile);
    releasehandle(graph);
    return status;
  };
  if (locked >= 0) {
    locktaken taken = takelock(locked, wait);
    if (taken == locktaken::busy) return giveup(lockbusy);
    if (taken == locktaken::failed) releasehandle(locked);
  }
  lockfile = openlockfile(graph, locked < 0 || maybeunreadable(locked));
  if (lockfile >= 0) {
    locktaken taken = takelock(lockfile, wait);
    if (taken == locktaken::busy) return giveup(lockbusy);
    if (taken == locktaken::failed) releasehandle(lockfile);
  }
  if (locked < 0 && lockfile < 0) return giveup(locknotheld);
  releasehandle(graph);
  if (locked < 0) return lockfile;
  if (lockfile >= 0) heldlockfiles.push_back({locked, lockfile});
  return locked;
}

void posixfiles::removestaletemps(int lock) {
  if (lock < 0) return;
  // With the lock held no other run writes bulletins here, so a staged file
  // is one a killed run left (SIGKILL, a power cut); one still locked by its
  // writer belongs to a run that writes here through a link from another
  // BBS, or writes another output here, and stays. A lock held through a
  // lock file, in a directory the run may not read, lists nothing.
  sweepstaletemps(lock);
  noteswept(lock);
}

// Closing the directory lets go of its lock; the bulletins were written
// before, so a failing close loses nothing.
void posixfiles::unlockwriting(int handle) {
  if (handle < 0) return;
  for (std::size_t i = 0; i < heldlockfiles.size(); ++i) {
    if (heldlockfiles[i].first != handle) continue;
    (void)close(heldlockfiles[i].second);
    heldlockfiles.erase(heldlockfiles.begin() + static_cast<long>(i));
    break;
  }
  (void)close(handle);
}
