#include "platform/openconsole.h"

#include <cstdlib>
#include <fcntl.h>

#include "platform/headlessconsole.h"
#include "platform/console-posix.h"

std::unique_ptr<console> openconsole() {
  if (termtakescontrols(std::getenv("TERM"))) {
    // The controlling terminal itself, whatever stdout and stderr point at;
    // without one (cron, a service) this open fails.
    int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return std::make_unique<ttyconsole>(fd);
  }
  return std::make_unique<headlessconsole>();
}
