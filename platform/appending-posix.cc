// boardlog's lasting transfer log on a POSIX host: opened where the
// bulletins' link rule lets it be, appended to at its end, cut back to a
// length, synced, and locked against its readers while it changes. The
// inputs' side of that lock, their length and their seeking are here too.
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files-posix.h"
#include "platform/handles-posix.h"
#include "platform/links-posix.h"

namespace {

// A lock taken with flock, waiting, through interruptions.
bool takeflock(int fd, int how) {
  while (flock(fd, how) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

bool posixfiles::inputlength(int handle, std::uint64_t& length, std::string& error) {
  struct stat st {};
  if (fstat(handle, &st) != 0) {
    error = posixerrortext(errno);
    return false;
  }
  length = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool posixfiles::seekinput(int handle, std::uint64_t offset, std::string& error) {
  if (lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0) {
    error = posixerrortext(errno);
    return false;
  }
  return true;
}

// flock locks are advisory: the BBS, which takes none, writes on.
bool posixfiles::shareinput(int handle) { return takeflock(handle, LOCK_SH); }

int posixfiles::openappending(const std::string& path, std::string& error) {
  auto fail = [&](int code, int& dir) {
    releasehandle(dir);
    error = posixerrortext(code);
    return -1;
  };
  int dir = -1;
  if (path.empty() || hasnul(path)) return fail(ENOENT, dir);
  int base = dirhandle >= 0 ? dirhandle : AT_FDCWD;
  std::string name;
  if (int code = openoutputplace(base, fromworkingdir(path), dir, name)) return fail(code, dir);
  // What stands at the name is looked at first, so nothing but a regular
  // file is opened; one put there meanwhile is found on the open handle,
  // and without blocking, so it cannot make the run wait.
  struct stat st {};
  if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR, dir);
    if (!S_ISREG(st.st_mode)) return fail(notregular, dir);
  } else if (errno != ENOENT) {
    return fail(errno, dir);
  }
  int fd = openat(dir, name.c_str(),
                  O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                  0666);
  if (fd < 0) return fail(errno, dir);
  int code = regularcode(fd, st);
  if (code != 0) {
    releasehandle(fd);  // nothing written through it
    return fail(code, dir);
  }
  releasehandle(dir);
  return fd;
}

bool posixfiles::appendinglength(int handle, std::uint64_t& length, std::string& error) {
  return inputlength(handle, length, error);
}

long posixfiles::readappending(int handle, std::uint64_t offset, char* buffer, std::size_t size,
                               std::string& error) {
  for (;;) {
    ssize_t got = pread(handle, buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) {
      error = posixerrortext(errno);
      return -1;
    }
  }
}

// The handle was opened to append: every write goes to the end, wherever
// a cut left it.
bool posixfiles::appendbytes(int handle, std::string_view data, std::string& error) {
  return writereplace(handle, data, error);
}

bool posixfiles::cutappending(int handle, std::uint64_t length, std::string& error) {
  while (ftruncate(handle, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) {
      error = posixerrortext(errno);
      return false;
    }
  }
  return true;
}

bool posixfiles::syncappending(int handle, std::string& error) {
  if (syncer(handle) == 0 || errno == EINVAL || errno == ENOTSUP || errno == ENOSYS) return true;
  error = posixerrortext(errno);
  return false;
}

bool posixfiles::lockappending(int handle) { return takeflock(handle, LOCK_EX); }

// Whatever was written is synced or cut by the caller before it closes:
// a failing close loses nothing the next run does not mend.
void posixfiles::closeappending(int handle) { (void)close(handle); }
