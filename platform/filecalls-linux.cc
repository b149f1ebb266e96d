// Linux's form of the calls of platform/filecalls-posix.h.
#ifndef __linux__
#error "filecalls-linux.cc is Linux's: a port writes its own form of platform/filecalls-posix.h"
#endif

#include "platform/filecalls-posix.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <sys/random.h>
#include <sys/statfs.h>
#include <sys/xattr.h>

namespace {

// The process file system's magic number, as statfs gives it.
constexpr long procfsmagic = 0x9fa0;

}  // namespace

int openname(int base, const char* name, int flags) { return openat(base, name, O_PATH | flags); }

int reopenforwriting(int namehandle) {
  char self[32];  // a fixed buffer: nothing allocated, nothing to change errno after the open
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", namehandle);
  return open(self, O_WRONLY | O_CLOEXEC | O_NOCTTY);
}

bool onprocessfiles(int dir) {
  struct statfs fs {};
  return fstatfs(dir, &fs) == 0 && static_cast<long>(fs.f_type) == procfsmagic;
}

bool randombytes(unsigned char* out, std::size_t count) {
  return getrandom(out, count, GRND_NONBLOCK) == static_cast<ssize_t>(count);
}

int reservekeepingsize(int fd, off_t length) {
#ifdef FALLOC_FL_KEEP_SIZE
  return fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0 ? 0 : errno;
#else
  (void)fd;
  (void)length;
  return ENOSYS;  // a C library without the call: the room left is asked
#endif
}

bool hasaccesslist(int fd) {
  for (const char* name : {"system.posix_acl_access", "system.nfs4_acl"}) {
    if (fgetxattr(fd, name, nullptr, 0) >= 0) return true;
  }
  return false;
}
