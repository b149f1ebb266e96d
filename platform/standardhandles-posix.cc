/*
 * Walks handles 0, 1 and 2 in rising order and puts /dev/null on each closed one, stopping at the
 * first it cannot fill.
 */
#include "platform/standardhandles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/writeall.h"

namespace {

// Only EBADF means closed; any other failure of fcntl counts as open.
bool isopen(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

}  // namespace

bool openstandardhandles(missinghandles& missing) {
  bool* missed[] = {&missing.input, &missing.output, &missing.error};
  for (int fd = 0; fd <= 2; ++fd) {
    if (isopen(fd)) continue;
    *missed[fd] = true;
    // The lowest free handle is the one missing.
    int opened = open("/dev/null", O_RDWR);
    if (opened == fd) continue;
    // An open that succeeded on another number leaves no errno to report, so EBADF stands in.
    int code = opened < 0 ? errno : EBADF;
    if (opened >= 0) (void)close(opened);  // /dev/null: nothing to lose
    if (isopen(2)) {
      std::string row = "Error opening /dev/null:: ";
      row += std::strerror(code);
      row += '\n';
      writeall(2, row);
    }
    return false;
  }
  return true;
}

bool openstandardhandles() {
  missinghandles missing;
  return openstandardhandles(missing);
}
