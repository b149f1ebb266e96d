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
