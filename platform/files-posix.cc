// The POSIX file system: the working directory's handle, the inputs, the
// directories of the look-ups and the measuring of a file. The writing lock
// is in writinglock-posix.cc, a bulletin's replacement in replace-posix.cc,
// the links on the way to it in links-posix.cc, the sweep of killed runs'
// staged files in staletemps-posix.cc, a file appended to (and the inputs'
// lock, length and seeking) in appending-posix.cc, files' identities and
// outputs' places in identity-posix.cc, the listing of a directory of logs
// in listing-posix.cc, and the calls that are Linux's alone in
// filecalls-linux.cc.
#include "platform/files-posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filecalls-posix.h"
#include "platform/handles-posix.h"

// Downloads over 4 GiB are measured whole only with a 64-bit off_t; a
// 32-bit system gets one with _FILE_OFFSET_BITS=64, which the build sets.
static_assert(sizeof(off_t) >= 8, "off_t must be 64-bit (build with _FILE_OFFSET_BITS=64)");

namespace {

// Whether a failed call failed for want of handles or memory: the run's
// fault, not the file's, and one that fewer look-ups at once may avoid.
bool outofhandlesormemory(int code) { return code == EMFILE || code == ENFILE || code == ENOMEM; }

// What a look-up that failed with code found: a failure of the run (out
// of handles or memory, an I/O error) is never a file that is not there;
// any other failure is the file's, and it counts as absent.
measured failureoutcome(int code, std::string& error) {
  if (outofhandlesormemory(code)) {
    error = posixerrortext(code);
    return measured::exhausted;
  }
  if (code == EIO) {
    error = posixerrortext(code);
    return measured::failed;
  }
  return measured::absent;
}

}  // namespace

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
    dirhandle = openname(AT_FDCWD, ".", O_DIRECTORY | O_CLOEXEC);
  } else {
    dirname = path;
    dirhandle = hasnul(path) ? -1 : openname(AT_FDCWD, path.c_str(), O_DIRECTORY | O_CLOEXEC);
  }
  prefix = dirname;
  prefix += '/';
}

posixfiles::~posixfiles() {
  pending.clear();  // each abandoned, its temporary file removed
  releasehandle(dirhandle);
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
    failure = {posixerrortext(ENOENT), true};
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
  failure = {posixerrortext(code), code == ENOENT && !dangling};
  return fd;
}

long posixfiles::readinput(int handle, char* buffer, std::size_t size, std::string& error) {
  for (;;) {
    ssize_t got = read(handle, buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) {
      error = posixerrortext(errno);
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
    return outofhandlesormemory(errno) ? nohandleleft : -1;
  }
  int fd = openname(base, fromworkingdir(path), O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && outofhandlesormemory(errno)) return nohandleleft;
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
  if (code != 0) return failureoutcome(code, error);
  if (!S_ISREG(st.st_mode)) return measured::absent;
  int fd = -1;
  do {
    fd = openregularat(base, name, st, code);
  } while (fd < 0 && code == EINTR);
  if (fd < 0) return failureoutcome(code, error);  // one no longer regular is absent
  (void)close(fd);  // only measured
  length = static_cast<std::uint64_t>(st.st_size);
  return measured::found;
}
