/*
 * The POSIX write and the wait between tries; an interrupted wait returns 0, so writeall tries
 * again.
 */
#include "platform/writeall.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

long systemwrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

int waitwritable(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  if (poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
  return 0;
}
