/*
 * Rewrites separators in place, and only where the host's paths are not DOS paths.
 */
#include "text/dospath.h"

#include <algorithm>

#include "platform/pathstyle.h"

void dospath(std::string& path) {
  if (!hostdospaths) std::replace(path.begin(), path.end(), '\\', '/');
}
