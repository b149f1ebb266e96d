#include "platform/posixfiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/signals.h"

namespace {

bool hasnul(const std::string& path) { return path.find('\0') != std::string::npos; }

std::string errortext(int code) { return std::strerror(code); }

std::string directoryof(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string basenameof(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links from path to the file they finally name, which may
// not exist yet (a dangling link creates its target). Returns 0, or an errno.
int followlinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return errno;
    link.resize(static_cast<size_t>(length));
    path = link.starts_with('/') ? link : directoryof(path) + "/" + link;
  }
  return ELOOP;
}

}  // namespace

posixfiles::posixfiles() {
  // A new bulletin gets the permission an ordinary create would give it.
  mode_t mask = umask(0);
  umask(mask);
  newfilemode = 0666 & ~mask;
}

std::string posixfiles::workingdirectory() {
  std::string path(256, '\0');
  for (;;) {
    if (getcwd(path.data(), path.size())) {
      path.resize(std::strlen(path.c_str()));
      return path;
    }
    if (errno != ERANGE) return ".";
    path.resize(path.size() * 2);
  }
}

int posixfiles::openinput(const std::string& path) {
  if (path.empty() || hasnul(path)) return -1;
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

long posixfiles::readinput(int handle, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = read(handle, buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -1;
  }
}

void posixfiles::closeinput(int handle) { close(handle); }

int posixfiles::opendirectory(const std::string& path) {
  if (path.empty() || hasnul(path)) return -1;
#ifdef O_PATH
  return open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
  return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
}

void posixfiles::closedirectory(int handle) { close(handle); }

std::size_t posixfiles::handlelimit() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 20;
  return static_cast<std::size_t>(limit.rlim_cur);
}

bool posixfiles::measureat(int dirhandle, const char* name, std::uint64_t& length) {
  int base = dirhandle == workingdirhandle ? AT_FDCWD : dirhandle;
  struct stat st {};
  // The stat is the existence test; only a regular file is worth an open,
  // and most look-ups miss here.
  if (fstatat(base, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
  int fd = openat(base, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  if (!regular) return false;
  length = static_cast<std::uint64_t>(st.st_size);
  return true;
}

int posixfiles::beginreplace(const std::string& path, std::string& error) {
  if (hasnul(path)) {
    error = errortext(ENOENT);
    return -1;
  }
  std::string target = path;
  if (int code = followlinks(target)) {
    error = errortext(code);
    return -1;
  }
  struct stat st {};
  bool exists = stat(target.c_str(), &st) == 0;
  if (exists) {
    // Refuse what an open for writing would refuse: a read-only file, a
    // directory. The rename must not get round the file's own permission.
    int probe = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) {
      error = errortext(errno);
      return -1;
    }
    if (!S_ISREG(st.st_mode)) {
      // A device or FIFO the sysop pointed the bulletin at: write in place,
      // waiting for it like any writer would.
      fcntl(probe, F_SETFL, fcntl(probe, F_GETFL) & ~O_NONBLOCK);
      pending.push_back({probe, std::string(), target});
      return probe;
    }
    close(probe);
  }
  std::string temp = directoryof(target) + "/." + basenameof(target) + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = errortext(errno);
    return -1;
  }
  setsignaltempfile(temp.c_str());
  if (exists) {
    fchmod(fd, st.st_mode & 07777);
    if (st.st_uid != geteuid() || st.st_gid != getegid()) {
      // Keeps the owner where the run may (as root); otherwise the file
      // becomes the running user's, as a rewrite by that user would.
      // A user who is not root can still keep a group it belongs to.
      if (fchown(fd, st.st_uid, st.st_gid) != 0) {
        int ignored = fchown(fd, static_cast<uid_t>(-1), st.st_gid);
        (void)ignored;
      }
      fchmod(fd, st.st_mode & 07777);
    }
  } else {
    fchmod(fd, newfilemode);
  }
  pending.push_back({fd, temp, target});
  return fd;
}

bool posixfiles::writereplace(int handle, std::string_view data, std::string& error) {
  while (!data.empty()) {
    ssize_t put = write(handle, data.data(), data.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      error = errortext(errno);
      return false;
    }
    data.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

bool posixfiles::commitreplace(int handle, std::string& error) {
  for (size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].handle != handle) continue;
    replacement done = pending[i];
    pending.erase(pending.begin() + static_cast<long>(i));
    bool ok = close(handle) == 0;
    if (!ok) error = errortext(errno);
    if (ok && !done.temp.empty() && rename(done.temp.c_str(), done.target.c_str()) != 0) {
      ok = false;
      error = errortext(errno);
    }
    if (!ok && !done.temp.empty()) unlink(done.temp.c_str());
    setsignaltempfile(nullptr);
    return ok;
  }
  error = errortext(EBADF);
  return false;
}

void posixfiles::abandonreplace(int handle) {
  for (size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].handle != handle) continue;
    close(handle);
    if (!pending[i].temp.empty()) unlink(pending[i].temp.c_str());
    pending.erase(pending.begin() + static_cast<long>(i));
    setsignaltempfile(nullptr);
    return;
  }
}
