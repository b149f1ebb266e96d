/*
 * Cuts a path after its last separator: "a/b" gives "a/", "b" gives nothing.
 */
#include "text/directoryof.h"

#include "platform/pathstyle.h"

std::string directoryof(std::string_view path) {
  std::size_t last = path.find_last_of(hostseparators);
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}
