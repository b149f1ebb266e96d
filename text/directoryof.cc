/*
 * Splits a path after its last separator and joins a directory to a name, both using the host's
 * separators.
 */
#include "text/directoryof.h"

#include "platform/pathstyle.h"

std::string directoryof(std::string_view path) {
  std::size_t last = path.find_last_of(hostseparators);
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string joinpath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  // The emptiness test must come first, since back() needs a character.
  if (!path.empty() && std::string_view(hostseparators).find(path.back()) == std::string_view::npos)
    path += hostseparators[0];
  return path.append(name);
}
