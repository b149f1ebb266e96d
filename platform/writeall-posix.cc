#include "platform/writeall.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

long systemwrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

int writeall(int fd, std::string_view bytes, writecall call) {
  while (!bytes.empty()) {
    long put = call(fd, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    // A device that takes no byte of a write will not take the next one
    // either; as a full disk does, it ends the write.
    if (put == 0) return ENOSPC;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    pollfd ready{fd, POLLOUT, 0};
    if (poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
  }
  return 0;
}
