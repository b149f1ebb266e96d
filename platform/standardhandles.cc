#include "platform/standardhandles.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool openstandardhandles() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free handle is the one missing.
    int opened = open("/dev/null", O_RDWR);
    if (opened != fd) {
      if (opened >= 0) close(opened);
      return false;
    }
  }
  return true;
}

void writestandarderror(std::string_view text) {
  while (!text.empty()) {
    ssize_t put = ::write(2, text.data(), text.size());
    if (put <= 0) return;  // nowhere left to report to
    text.remove_prefix(static_cast<size_t>(put));
  }
}
