#include "platform/files-posix.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

#include "platform/signals.h"

// Downloads over 4 GiB are measured whole only with a 64-bit off_t; a
// 32-bit system gets one with _FILE_OFFSET_BITS=64, which the build sets.
static_assert(sizeof(off_t) >= 8, "off_t must be 64-bit (build with _FILE_OFFSET_BITS=64)");

namespace {

// The kernel's own limit on the links one path may pass through.
constexpr int mostlinkhops = 40;
// A bulletin's temporary file: a fixed-length name, so that a target whose
// own name is near the system's 255-byte limit can still be replaced.
constexpr char tempprefix[] = ".bulletin.";
constexpr std::size_t templetters = 8;
constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Tries at a fresh name before giving up on a directory full of them.
constexpr int tempattempts = 100;
// The process file system, whose links ("magic links" such as
// /proc/self/fd/1) name open files rather than paths.
constexpr long procfsmagic = 0x9fa0;

bool hasnul(const std::string& path) { return path.find('\0') != std::string::npos; }

// What opens but is no regular file once links are followed: a FIFO, a
// socket, a device. No errno says it.
constexpr int notregular = -1;

std::string errortext(int code) {
  return code == notregular ? "Not a regular file" : std::strerror(code);
}

// What the open handle fd holds, with its status in st: 0 for a regular
// file, EISDIR for a directory, notregular for anything else, or the errno
// of a failed fstat.
int regularcode(int fd, struct stat& st) {
  if (fstat(fd, &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? 0 : notregular;
}

// The one open of an input file: name in base, for reading, without
// blocking (a FIFO with no writer must not hang the run) and never as the
// controlling terminal. Returns the handle when it is a regular file, with
// st its status; else -1 with code the errno of the open or of its fstat,
// EISDIR for a directory, or notregular.
int openregularat(int base, const char* name, struct stat& st, int& code) {
  int fd = openat(base, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    code = errno;
    return -1;
  }
  code = regularcode(fd, st);
  if (code == 0) return fd;
  (void)close(fd);  // only opened to be looked at
  return -1;
}

// Whether a failed call failed for want of handles or memory: the run's
// fault, not the file's, and one that fewer look-ups at once may avoid.
bool outofroom(int code) { return code == EMFILE || code == ENFILE || code == ENOMEM; }

// What a look-up that failed with code found: a failure of the run (out
// of handles or memory, an I/O error) is never a file that is not there.
measured runfault(int code, std::string& error) {
  if (outofroom(code)) {
    error = errortext(code);
    return measured::exhausted;
  }
  if (code == EIO) {
    error = errortext(code);
    return measured::failed;
  }
  return measured::absent;
}

// Closes handle, if it is one, and marks it closed. Every handle released
// so is a directory, a device or a file given up on: a failing close loses
// nothing there (the commit checks the closes that can).
void release(int& handle) {
  if (handle >= 0) (void)close(handle);
  handle = -1;
}

// Replaces the directory handle dir by the directory name in it.
int enter(int& dir, const char* name) {
  int next = openat(dir, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (next < 0) return errno;
  (void)close(dir);  // a directory handle: nothing to lose
  dir = next;
  return 0;
}

int readlinktext(int dir, const char* name, off_t size, std::string& text) {
  // The link may change while it is read: a text that fills the buffer may
  // have been cut, so the buffer grows until it does not.
  std::size_t room = static_cast<std::size_t>(size > 0 ? size : 255) + 1;
  for (;;) {
    text.assign(room, '\0');
    ssize_t length = readlinkat(dir, name, text.data(), text.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) < room) {
      text.resize(static_cast<std::size_t>(length));
      return 0;
    }
    room *= 2;
  }
}

bool onprocfs(int dir) {
  struct statfs fs {};
  return fstatfs(dir, &fs) == 0 && static_cast<long>(fs.f_type) == procfsmagic;
}

// Follows the links at name in the directory handle dir to where they
// finally lead, which may not exist yet (a dangling link creates its
// target). dir and name then say where that is. The kernel would follow any
// link; a root run must not, or whoever may write the bulletins' directory
// could plant a link that makes it write any file on the system. So each
// link is followed only when it belongs to the running user or to root, and
// the walk is done here, one name at a time through directory handles, so
// the kernel never follows a link unchecked. Magic links in /proc are
// refused as the kernel's own refusing walk refuses them (ELOOP): their
// text is no path. Returns 0, or an errno.
int followbulletinlinks(int& dir, std::string& name) {
  const uid_t self = geteuid();
  int hops = 0;
  std::deque<std::string> ahead{name};
  while (!ahead.empty()) {
    std::string part = std::move(ahead.front());
    ahead.pop_front();
    const bool last = ahead.empty();
    if (part.empty() || part == "." || part == "..") {
      // A chain that ends in a directory's own name ("../", ".") names a
      // directory: no bulletin can be written there.
      if (last) return EISDIR;
      if (part == "..") {
        if (int code = enter(dir, "..")) return code;
      }
      continue;
    }
    struct stat st {};
    if (fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) {
        name = part;
        return 0;
      }
      return errno;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++hops > mostlinkhops || onprocfs(dir)) return ELOOP;
      if (st.st_uid != self && st.st_uid != 0) return EACCES;
      std::string text;
      if (int code = readlinktext(dir, part.c_str(), st.st_size, text)) return code;
      if (text.empty()) return ENOENT;
      if (text.front() == '/') {
        int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (root < 0) return errno;
        (void)close(dir);
        dir = root;
      }
      // The link's names come next, before the rest of the walk.
      std::deque<std::string> parts;
      for (std::size_t start = 0;;) {
        std::size_t slash = text.find('/', start);
        parts.push_back(text.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
      if (text.front() == '/') parts.pop_front();
      ahead.insert(ahead.begin(), parts.begin(), parts.end());
      continue;
    }
    if (last) {
      name = part;
      return 0;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    if (int code = enter(dir, part.c_str())) return code;
  }
  return EISDIR;  // not reached: the last name always returns above
}

void randomletters(char* out, std::size_t count) {
  unsigned char bytes[templetters];
  if (getrandom(bytes, count, GRND_NONBLOCK) != static_cast<ssize_t>(count)) {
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

// Makes a temporary file in dir and registers it for removal on a signal,
// with signals held in between so none can leave it behind. The file is
// locked while it lives, so a run that cleans up stale temporary files
// leaves it alone. Returns 0, or an errno.
int maketemp(int dir, mode_t mode, posixfiles::replacement& into) {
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
    into.signalslot = registersignaltemp(dir, name.c_str());
    // Nobody else has the new file open, so only a file system without
    // locks refuses; its temporary files are then only safe from a
    // cleaning run that writes here through a link from another BBS.
    (void)flock(fd, LOCK_EX | LOCK_NB);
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
  release(r.handle);
  droptemp(r);
  release(r.linked);
  release(r.dir);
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
      lost.error = errortext(errno);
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

// Opens the directory a bulletin goes in, into dir. All but its last name
// is the sysop's path, followed as the system follows it; the last name
// (graph) is one that whoever may write the BBS directory can make, so a
// link there is followed only as a bulletin's own link is (its owner the
// running user or root). Returns 0, or an errno.
int openbulletindirectory(int base, std::string directory, int& dir) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  std::size_t slash = directory.rfind('/');
  std::string last = slash == std::string::npos ? directory : directory.substr(slash + 1);
  std::string parent = slash == std::string::npos ? "."
                       : slash == 0               ? "/"
                                                  : directory.substr(0, slash);
  if (last.empty() || last == "." || last == "..") parent = directory;
  dir = openat(base, parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  if (parent == directory) return 0;
  if (int code = followbulletinlinks(dir, last)) return code;
  return enter(dir, last.c_str());
}

// Opens the regular file name in dir for writing as any writer would,
// waiting for a lease another process holds on it (an NFS delegation, a
// Samba oplock) to be given back, with its stat in st. The name is first
// taken as it stands, without opening anything; only a regular file is then
// opened for writing, through that handle, so nothing put in its place
// meanwhile can make the open wait. Returns the handle, or -1 with code the
// errno (EISDIR, or notregular, for what is no regular file).
int openwriter(int dir, const std::string& name, struct stat& st, int& code) {
  int found = openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (found < 0) {
    code = errno;
    return -1;
  }
  code = regularcode(found, st);
  if (code != 0) {
    (void)close(found);  // a handle on a name: nothing to lose
    return -1;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(found);
  int fd = open(self.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  code = fd < 0 ? errno : 0;
  (void)close(found);  // a handle on a name: nothing to lose
  if (fd < 0 && code == ENOENT) {
    // No /proc: the name is opened again, and must still be that file.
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
#ifdef FALLOC_FL_KEEP_SIZE
  if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0) return 0;
  int code = errno;
  if (code != EOPNOTSUPP && code != ENOSYS) {
    // Room taken past the end before it ran out goes back to a disk that
    // is short of it; the file's size and bytes stay as they are.
    struct stat st {};
    bool trimmed = fstat(fd, &st) == 0 && ftruncate(fd, st.st_size) == 0;
    (void)trimmed;  // untrimmed, that room only stays taken
    return code;
  }
#endif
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
// that end a run wait until the copy is whole and on the disk. Only a power
// cut (or a disk that fails) during the copy can leave it torn. Returns 0,
// or an errno.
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

posixfiles::posixfiles() : posixfiles(std::string()) {}

posixfiles::posixfiles(const std::string& path) {
  // A new bulletin gets the permission an ordinary create would give it.
  mode_t mask = umask(0);
  umask(mask);
  newfilemode = 0666 & ~mask;

  if (path.empty()) {
    // The name is read in full: a long path is normal here. Where it cannot
    // be read at all, paths are composed against ".".
    std::string name(256, '\0');
    for (;;) {
      if (getcwd(name.data(), name.size())) {
        name.resize(std::strlen(name.c_str()));
        break;
      }
      if (errno != ERANGE) {
        name.assign(1, '.');  // not = ".": GCC 12 warns wrongly of an overlap
        break;
      }
      name.resize(name.size() * 2);
    }
    dirname = name;
    dirhandle = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  } else {
    dirname = path;
    dirhandle = hasnul(path) ? -1 : open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  prefix = dirname;
  prefix += '/';
}

posixfiles::~posixfiles() {
  pending.clear();  // each abandoned, its temporary file removed
  release(dirhandle);
}

// A path the run composed from the working directory's name, taken from the
// handle on it; any other path as it stands (a relative one from the handle
// too). Without a handle (the directory could not be opened), the process's
// own working directory serves.
const char* posixfiles::fromworkingdir(const std::string& path) const {
  if (dirhandle >= 0 && path.size() > prefix.size() &&
      path.compare(0, prefix.size(), prefix) == 0) {
    return path.c_str() + prefix.size();
  }
  return path.c_str();
}

std::string posixfiles::workingdirectory() { return dirname; }

int posixfiles::openinput(const std::string& path, inputfailure& failure) {
  // No file name holds a NUL, and the kernel would read an empty one as
  // missing too.
  if (path.empty() || hasnul(path)) {
    failure = {errortext(ENOENT), true};
    return -1;
  }
  int base = dirhandle >= 0 ? dirhandle : AT_FDCWD;
  struct stat st {};
  int code = 0;
  int fd = openregularat(base, fromworkingdir(path), st, code);
  if (fd >= 0) return fd;
  // A link whose target is missing names a file someone meant to be there:
  // it is a file that cannot be opened, not an absent one.
  bool dangling = code == ENOENT &&
                  fstatat(base, fromworkingdir(path), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                  S_ISLNK(st.st_mode);
  failure = {errortext(code), code == ENOENT && !dangling};
  return fd;
}

long posixfiles::readinput(int handle, char* buffer, std::size_t size, std::string& error) {
  for (;;) {
    ssize_t got = read(handle, buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) {
      error = errortext(errno);
      return -1;
    }
  }
}

// An input is only read from: a failing close loses nothing.
void posixfiles::closeinput(int handle) { (void)close(handle); }

int posixfiles::opendirectory(const std::string& path) {
  if (path.empty() || hasnul(path)) return -1;
  int base = dirhandle >= 0 ? dirhandle : AT_FDCWD;
  // A handle on a directory the run may not search would find nothing.
  if (faccessat(base, fromworkingdir(path), X_OK, AT_EACCESS) != 0) {
    return outofroom(errno) ? nohandleleft : -1;
  }
#ifdef O_PATH
  int fd = openat(base, fromworkingdir(path), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
  int fd = openat(base, fromworkingdir(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
  if (fd < 0 && outofroom(errno)) return nohandleleft;
  return fd < 0 ? -1 : fd;
}

void posixfiles::closedirectory(int handle) { (void)close(handle); }

std::size_t posixfiles::handlelimit() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 20;
  return static_cast<std::size_t>(limit.rlim_cur);
}

measured posixfiles::measureat(int dirhandleof, const char* name, std::uint64_t& length,
                               std::string& error) {
  int base = dirhandleof != workingdirhandle ? dirhandleof
             : dirhandle >= 0               ? dirhandle
                                            : AT_FDCWD;
  struct stat st {};
  // The stat is the existence test; only a regular file is worth an open,
  // and most look-ups miss here.
  int code = 0;
  while ((code = fstatat(base, name, &st, 0) != 0 ? errno : 0) == EINTR) {
  }
  if (code != 0) return runfault(code, error);
  if (!S_ISREG(st.st_mode)) return measured::absent;
  int fd = -1;
  do {
    fd = openregularat(base, name, st, code);
  } while (fd < 0 && code == EINTR);
  if (fd < 0) return runfault(code, error);  // one no longer regular is absent
  (void)close(fd);  // only measured
  length = static_cast<std::uint64_t>(st.st_size);
  return measured::found;
}

namespace {

// The lock file of a bulletins' directory that the run may write and search
// but not read (mode 0333): the directory itself cannot be opened to lock
// it there. Its name is not of a bulletin's form nor of a temporary file's.
constexpr char lockfilename[] = ".bulletins.lock";

// Opens the lock file in dir, making it when create is true; only a
// regular file is taken, so nothing planted there can make the run wait.
// Returns a handle, or -1.
int openlockfile(int dir, bool create, mode_t mode) {
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  int fd = openat(dir, lockfilename, O_RDONLY | flags);
  if (fd < 0 && errno == ENOENT && create) {
    fd = openat(dir, lockfilename, O_RDONLY | O_CREAT | flags, mode);
  }
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    (void)close(fd);  // only opened to be looked at
    return -1;
  }
  return fd;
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
    release(graph);
    return code == EACCES ? lockrefused : lockunavailable;
  }
  // The directory itself is the lock: no file of its own sits beside the
  // bulletins, and BBSes whose graph directories are links to one directory
  // share it. Where it cannot be opened or locked (a directory the run may
  // write and search but not read), a lock file in it serves; a run that
  // locks the directory takes that file's lock too once one exists, so runs
  // of both kinds keep out of each other's way.
  int locked = openat(graph, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int lockfile = -1;
  auto giveup = [&](int status) {
    release(locked);
    release(lockfile);
    release(graph);
    return status;
  };
  if (locked >= 0) {
    locktaken taken = takelock(locked, wait);
    if (taken == locktaken::busy) return giveup(lockbusy);
    if (taken == locktaken::failed) release(locked);
  }
  lockfile = openlockfile(graph, locked < 0, newfilemode);
  if (lockfile >= 0) {
    locktaken taken = takelock(lockfile, wait);
    if (taken == locktaken::busy) return giveup(lockbusy);
    if (taken == locktaken::failed) release(lockfile);
  }
  if (locked < 0 && lockfile < 0) return giveup(locknotheld);
  release(graph);
  if (locked < 0) return lockfile;
  if (lockfile >= 0) heldlockfiles.push_back({locked, lockfile});
  return locked;
}

void posixfiles::removestaletemps(int lock) {
  if (lock < 0) return;
  // With the lock held no other run writes here, so a temporary file of the
  // bulletins' form is left over from a run that was killed (SIGKILL, a
  // power cut); one still locked by its writer belongs to a run that writes
  // here through a link from another BBS, and stays. Whatever cannot be
  // listed or removed stays too: it costs room, never a bulletin (a lock
  // held through a lock file, in a directory the run may not read, lists
  // nothing).
  const int fd = lock;
  int listhandle = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* list = listhandle >= 0 ? fdopendir(listhandle) : nullptr;
  if (!list && listhandle >= 0) (void)close(listhandle);
  while (list) {
    dirent* entry = readdir(list);
    if (!entry) break;
    if (!istempname(entry->d_name)) continue;
    int stale = openat(fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (stale < 0) continue;
    struct stat st {};
    if (fstat(stale, &st) == 0 && S_ISREG(st.st_mode) && flock(stale, LOCK_EX | LOCK_NB) == 0) {
      (void)unlinkat(fd, entry->d_name, 0);
    }
    (void)close(stale);  // only read from: nothing of it is lost
  }
  if (list) (void)closedir(list);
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

int posixfiles::beginreplace(const std::string& path, std::string& error) {
  // Until the replacement is recorded in pending, whatever it holds is let
  // go on every way out (a refusal, or an allocation that fails) as r goes.
  replacement r;
  auto fail = [&](int code) {
    error = errortext(code);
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

  std::string relative = fromworkingdir(path);
  std::size_t slash = relative.rfind('/');
  std::string directory = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : relative.substr(0, slash);
  r.target = slash == std::string::npos ? relative : relative.substr(slash + 1);
  if (r.target.empty()) return fail(EISDIR);
  int base = dirhandle >= 0 ? dirhandle : AT_FDCWD;
  if (int code = openbulletindirectory(base, directory, r.dir)) return fail(code);
  if (int code = followbulletinlinks(r.dir, r.target)) return fail(code);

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
    if (r.old.st_nlink <= 1) release(r.linked);
  } else if (errno != ENOENT) {
    return fail(errno);
  }
  // A new file gets the mode of an ordinary create, umask and all; one that
  // replaces another stays private until it takes the old file's mode.
  if (int code = maketemp(r.dir, r.existed ? 0600 : 0666, r)) return fail(code);
  return record();
}

bool posixfiles::writereplace(int handle, std::string_view data, std::string& error) {
  if (int code = writeall(handle, data, writer)) {
    error = errortext(code);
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
    error = errortext(EBADF);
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
  closechecked(r.linked, code, closer);
  if (code) {
    lost = {};
    error = errortext(code);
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
