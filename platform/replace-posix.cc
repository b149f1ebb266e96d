// A bulletin replaced on a POSIX host: its new bytes staged in a temporary
// file beside it, given the old file's owner and mode, synced, and renamed
// over it; or, for a target with other hard links, copied into it in place.
#include "platform/files-posix.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

#include "platform/filecalls-posix.h"
#include "platform/handles-posix.h"
#include "platform/links-posix.h"
#include "platform/signals.h"
#include "platform/staletemps-posix.h"

namespace {

// A bulletin's temporary file: a fixed-length name, so that a target whose
// own name is near the system's 255-byte limit can still be replaced.
constexpr char tempprefix[] = ".bulletin.";
constexpr std::size_t templetters = 8;
constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Tries at a fresh name before giving up on a directory full of them.
constexpr int tempattempts = 100;

void randomletters(char* out, std::size_t count) {
  unsigned char bytes[templetters];
  if (!randombytes(bytes, count)) {
    // No entropy yet (early boot): any spread of names will do, as the
    // create refuses a name that exists.
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    unsigned long long mix = static_cast<unsigned long long>(now) ^
                             (static_cast<unsigned long long>(getpid()) << 32);
    for (std::size_t i = 0; i < count; ++i) {
      mix = mix * 6364136223846793005ull + 1442695040888963407ull;
      bytes[i] = static_cast<unsigned char>(mix >> 56);
    }
  }
  for (std::size_t i = 0; i < count; ++i) out[i] = letters[bytes[i] % (sizeof letters - 1)];
}

// Whether the new temporary file fd, name in dir, was taken by a run that
// sweeps this directory of killed runs' files before its lock was taken:
// that run holds its lock now, or has removed it already.
bool sweptaway(int dir, const char* name, int fd, const posixfiles& calls) {
  if (calls.locker(fd, LOCK_EX | LOCK_NB) != 0) {
    // A file system without locks refuses every lock, a sweep's as well,
    // so nothing of it is ever swept.
    return errno == EWOULDBLOCK;
  }
  struct stat st {};
  struct stat named {};
  return fstat(fd, &st) != 0 || fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
         named.st_dev != st.st_dev || named.st_ino != st.st_ino;
}

// Makes a temporary file in dir and registers it for removal on a signal,
// with signals held in between so none can leave it behind. The file is
// locked while it lives, so a run that sweeps stale temporary files leaves
// it alone; one swept between being made and being locked is given up for
// another. Returns 0, or an errno.
int maketemp(int dir, mode_t mode, posixfiles::replacement& into, const posixfiles& calls) {
  std::string name = tempprefix;
  name.append(templetters, 'x');
  for (int attempt = 0; attempt < tempattempts; ++attempt) {
    randomletters(name.data() + sizeof tempprefix - 1, templetters);
    heldsignals held;
    int fd = openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    if (sweptaway(dir, name.c_str(), fd, calls)) {
      (void)close(fd);  // nothing written yet; the sweep removes the name
      continue;
    }
    into.signalslot = registersignaltemp(dir, name.c_str());
    into.handle = fd;
    into.temp = std::move(name);  // takes the bytes over: nothing to allocate now
    return 0;
  }
  return EEXIST;
}

// Removes the temporary file of r, if it still has one.
void droptemp(posixfiles::replacement& r) {
  if (r.temp.empty()) return;
  heldsignals held;
  // A temporary file that cannot be removed is taken away by the next run
  // that takes the lock here.
  (void)unlinkat(r.dir, r.temp.c_str(), 0);
  forgetsignaltemp(r.signalslot);
  r.signalslot = -1;
  r.temp.clear();
}

// Lets go of everything r still holds: nothing of it reaches the target.
void letgo(posixfiles::replacement& r) {
  releasehandle(r.handle);
  droptemp(r);
  releasehandle(r.linked);
  releasehandle(r.dir);
}

// The owner, group and mode of the old file, given to the new one. Returns
// 0, or the errno of a mode that could not be set; lost says what of the
// owner and group could not be kept.
int keepownerandmode(posixfiles::replacement& r, const posixfiles& calls, ownershiplost& lost) {
  const struct stat& old = r.old;
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    // Root keeps the owner. Anyone else becomes the owner, as a rewrite by
    // that user would make them, and keeps the group where it may.
    bool ownerkept = old.st_uid == geteuid();
    uid_t owner = ownerkept ? static_cast<uid_t>(-1) : old.st_uid;
    if (calls.changeowner(r.handle, owner, old.st_gid) != 0) {
      lost.error = posixerrortext(errno);
      lost.owner = !ownerkept;
      lost.group = ownerkept ||
                   calls.changeowner(r.handle, static_cast<uid_t>(-1), old.st_gid) != 0;
    }
  }
  // A change of owner clears the set-id bits, so the mode comes after it.
  // It is set only where it differs, as some file systems (FAT) refuse any
  // change while already giving every file the mode it must have.
  struct stat now {};
  if (fstat(r.handle, &now) != 0) return errno;
  if ((now.st_mode & 07777) != (old.st_mode & 07777) &&
      calls.changemode(r.handle, old.st_mode & 07777) != 0) {
    return errno;
  }
  return 0;
}

// The bytes reach the disk. An empty file has none to lose: after a power
// cut the old bulletin or the empty one stands, either of them whole, so
// thousands of empty bulletins cost no sync each. A file system that cannot
// sync at all is taken as it is.
int syncdata(int fd, int (*syncer)(int)) {
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size == 0) return 0;
  if (syncer(fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == ENOSYS) return 0;
  return errno;
}

// Opens the regular file name in dir for writing as any writer would,
// waiting for a lease another process holds on it (an NFS delegation, a
// Samba oplock) to be given back, with its stat in st. The name is first
// taken as it stands, without opening anything; only a regular file is then
// opened for writing, through that handle, so nothing put in its place
// meanwhile can make the open wait. Returns the handle, or -1 with code the
// errno (EISDIR, or notregular, for what is no regular file).
int openwriter(int dir, const std::string& name, struct stat& st, int& code) {
  int found = openname(dir, name.c_str(), O_NOFOLLOW | O_CLOEXEC);
  if (found < 0) {
    code = errno;
    return -1;
  }
  code = regularcode(found, st);
  if (code != 0) {
    (void)close(found);  // a handle on a name: nothing to lose
    return -1;
  }
  int fd = reopenforwriting(found);
  code = fd < 0 ? errno : 0;
  (void)close(found);  // a handle on a name: nothing to lose
  if (fd < 0 && code == ENOENT) {
    // No way to reopen the handle (no /proc): the name is opened again,
    // and must still be that file.
    fd = openat(dir, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    code = fd < 0 ? errno : 0;
    struct stat now {};
    if (fd >= 0 && (fstat(fd, &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev)) {
      (void)close(fd);  // nothing written through it
      fd = -1;
      code = notregular;
    }
  }
  return fd;
}

// Reserves room for length bytes in fd without changing what it holds, so
// that writing them over the old bytes cannot run out of space part way.
// A file system that cannot reserve is asked how much room it has left, and
// the copy goes ahead only where the growth fits. Returns 0, or an errno.
int reservespace(int fd, off_t length) {
  if (length <= 0) return 0;
  int code = reservekeepingsize(fd, length);
  if (code == 0) return 0;
  if (code != EOPNOTSUPP && code != ENOSYS) {
    // Room taken past the end before it ran out goes back to a disk that
    // is short of it; the file's size and bytes stay as they are.
    struct stat st {};
    bool trimmed = fstat(fd, &st) == 0 && ftruncate(fd, st.st_size) == 0;
    (void)trimmed;  // untrimmed, that room only stays taken
    return code;
  }
  struct stat st {};
  struct statvfs fs {};
  if (fstat(fd, &st) != 0 || fstatvfs(fd, &fs) != 0) return 0;  // nothing known: go ahead
  const std::uint64_t held = static_cast<std::uint64_t>(st.st_blocks) * 512;
  const std::uint64_t wanted = static_cast<std::uint64_t>(length);
  const std::uint64_t room = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
  if (wanted > held && wanted - held > room) return ENOSPC;
  return 0;
}

// The new bytes of a hard-linked target, copied over its old ones from the
// temporary file, the rest cut off. The room for them is reserved first, so
// a full disk stops the run before an old byte is touched, and the signals
// that end a run wait until the copy is whole and on the disk. What no
// program can hold back during the copy (SIGKILL, a power cut, a disk that
// fails) can leave it torn, the new bytes before the old tail, until the
// next run copies it again. Returns 0, or an errno.
int copyintotarget(posixfiles::replacement& r, const posixfiles& calls) {
  struct stat staged {};
  if (fstat(r.handle, &staged) != 0) return errno;
  if (int code = reservespace(r.linked, staged.st_size)) return code;
  std::string buffer(64 * 1024, '\0');
  heldsignals held;
  off_t total = 0;
  for (;;) {
    ssize_t got = pread(r.handle, buffer.data(), buffer.size(), total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    if (int code = writeall(r.linked, std::string_view(buffer.data(), static_cast<std::size_t>(got)),
                            calls.writer)) {
      return code;
    }
    total += got;
  }
  if (ftruncate(r.linked, total) != 0) return errno;
  return syncdata(r.linked, calls.syncer);
}

}  // namespace

bool posixfiles::noteswept(int dir) {
  struct stat st {};
  if (fstat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  for (const auto& [device, inode] : swept) {
    if (device == st.st_dev && inode == st.st_ino) return false;
  }
  swept.emplace_back(st.st_dev, st.st_ino);
  return true;
}

posixfiles::replacement::replacement(replacement&& other) noexcept { *this = std::move(other); }

posixfiles::replacement& posixfiles::replacement::operator=(replacement&& other) noexcept {
  if (this == &other) return *this;
  letgo(*this);
  handle = std::exchange(other.handle, -1);
  dir = std::exchange(other.dir, -1);
  temp.swap(other.temp);  // other's is empty now, so it removes nothing
  target.swap(other.target);
  linked = std::exchange(other.linked, -1);
  signalslot = std::exchange(other.signalslot, -1);
  existed = other.existed;
  old = other.old;
  return *this;
}

posixfiles::replacement::~replacement() { letgo(*this); }

bool istempname(const std::string& name) {
  constexpr std::size_t prefixlength = sizeof tempprefix - 1;
  if (name.size() != prefixlength + templetters || name.compare(0, prefixlength, tempprefix) != 0)
    return false;
  for (std::size_t i = prefixlength; i < name.size(); ++i) {
    if (!std::memchr(letters, name[i], sizeof letters - 1)) return false;
  }
  return true;
}

int posixfiles::beginreplace(const std::string& path, std::string& error) {
  // Until the replacement is recorded in pending, whatever it holds is let
  // go on every way out (a refusal, or an allocation that fails) as r goes.
  replacement r;
  auto fail = [&](int code) {
    error = posixerrortext(code);
    return -1;
  };
  auto record = [&] {
    int handle = r.handle;
    pending.push_back(std::move(r));  // with the room reserved, this cannot fail
    return handle;
  };
  if (path.empty() || hasnul(path)) return fail(ENOENT);
  // Room for the record first, so that recording it cannot fail.
  pending.reserve(pending.size() + 1);

  int base = dirhandle >= 0 ? dirhandle : AT_FDCWD;
  if (int code = openoutputplace(base, fromworkingdir(path), r.dir, r.target)) return fail(code);

  // What stands at the name must be a regular file, or nothing: a FIFO, a
  // socket or a device is refused before it is opened, so nothing can make
  // the run wait for it. A file the run may not write is refused as the
  // open refuses it: the rename must not get round its permission.
  struct stat st {};
  if (fstatat(r.dir, r.target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(st.st_mode)) return fail(notregular);
    int code = 0;
    r.linked = openwriter(r.dir, r.target, r.old, code);
    if (r.linked < 0) return fail(code);
    r.existed = true;
    // Only a target with other names is written through this handle.
    if (r.old.st_nlink <= 1) releasehandle(r.linked);
  } else if (errno != ENOENT) {
    return fail(errno);
  }
  // A new file gets the mode of an ordinary create, umask and all; one that
  // replaces another stays private until it takes the old file's mode.
  if (int code = maketemp(r.dir, r.existed ? 0600 : 0666, r, *this)) return fail(code);
  // What killed runs staged here goes, once a run, the new file safe from
  // it under its lock.
  if (noteswept(r.dir)) sweepstaletemps(r.dir);
  return record();
}

bool posixfiles::writereplace(int handle, std::string_view data, std::string& error) {
  if (int code = writeall(handle, data, writer)) {
    error = posixerrortext(code);
    return false;
  }
  return true;
}

namespace {

// Closes a handle the commit still holds; an error of its close is the
// commit's error unless an earlier step failed first.
void closechecked(int& handle, int& code, int (*closer)(int)) {
  if (handle >= 0 && closer(handle) != 0 && !code) code = errno;
  handle = -1;
}

}  // namespace

bool posixfiles::commitreplace(int handle, std::string& error, ownershiplost& lost) {
  lost = {};
  std::size_t i = 0;
  while (i < pending.size() && pending[i].handle != handle) ++i;
  if (i == pending.size()) {
    error = posixerrortext(EBADF);
    return false;
  }
  // Whatever r still holds at the end goes with it, on every way out.
  replacement r = std::move(pending[i]);
  pending.erase(pending.begin() + static_cast<long>(i));

  int code = 0;
  if (r.linked >= 0) {
    code = copyintotarget(r, *this);
  } else if (!r.temp.empty()) {
    if (r.existed) code = keepownerandmode(r, *this, lost);
    if (!code) code = syncdata(r.handle, syncer);
  }
  // The close is checked (a network file system reports a failed write
  // there), but the file's lock, which keeps a sweep away, goes only with
  // its last handle: a second one keeps it until the rename is done.
  int locked = r.linked < 0 && !code ? fcntl(r.handle, F_DUPFD_CLOEXEC, 0) : -1;
  closechecked(r.handle, code, closer);
  if (!code && r.linked < 0 && !r.temp.empty()) {
    heldsignals held;
    if (renameat(r.dir, r.temp.c_str(), r.dir, r.target.c_str()) != 0) {
      code = errno;
    } else {
      forgetsignaltemp(r.signalslot);
      r.signalslot = -1;
      r.temp.clear();
    }
  }
  releasehandle(locked);
  closechecked(r.linked, code, closer);
  if (code) {
    lost = {};
    error = posixerrortext(code);
    return false;
  }
  return true;
}

void posixfiles::abandonreplace(int handle) {
  for (std::size_t i = 0; i < pending.size(); ++i) {
    replacement& r = pending[i];
    if (r.handle != handle) continue;
    pending.erase(pending.begin() + static_cast<long>(i));  // lets go of it
    return;
  }
}
