/*
 * Opens inputs by testing the open handle rather than the path, so the file cannot be swapped
 * between check and use.
 */
#include "platform/handles-posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

bool hasnul(const std::string& path) { return path.find('\0') != std::string::npos; }

std::string posixerrortext(int code) {
  return code == notregular ? "Not a regular file" : std::strerror(code);
}

int regularcode(int fd, struct stat& st) {
  if (fstat(fd, &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? 0 : notregular;
}

int openregularat(int base, const char* name, struct stat& st, int& code) {
  int fd = openat(base, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    code = errno;
    return -1;
  }
  code = regularcode(fd, st);
  // code is set before close runs, so a failing close cannot change it.
  if (code == 0) return fd;
  (void)close(fd);  // only opened to be looked at
  return -1;
}

void releasehandle(int& handle) {
  if (handle >= 0) (void)close(handle);
  // With -1 stored, a second release does nothing.
  handle = -1;
}
