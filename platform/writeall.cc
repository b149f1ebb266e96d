#include "platform/writeall.h"

#include <cerrno>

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
    if (int code = waitwritable(fd)) return code;
  }
  return 0;
}
