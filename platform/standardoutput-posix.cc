#include "platform/standardoutput.h"

#include <cerrno>
#include <unistd.h>

bool writestandardoutput(std::string_view text) {
  while (!text.empty()) {
    ssize_t put = ::write(1, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}
