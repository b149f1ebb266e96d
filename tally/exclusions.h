#pragma once
// The accounts a sysop leaves out of the bulletins (their own, the guest
// account): one user name per line of the exclusion file beside the
// configuration. A listed user's log lines are not counted at all, so the
// look-up is hashed: it runs once for every counted line.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/files.h"

struct exclusions {
  // Looks names up by view, so the scan's fields need no copy.
  struct namehash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  std::unordered_set<std::string, namehash, std::equal_to<>> names;
  /// Why loadexclusions failed: the system's text.
  std::string error;
};

enum class exclusionstatus { loaded, absent, cannotopen, readerror };

/// Reads the exclusion file at path into list: each line one name, compared
/// whole (a line that arrives in pieces is joined again), a line of blanks
/// only or empty ignored. Returns absent when no file is there (list
/// empty), cannotopen when it is there but does not open (a directory, no
/// permission, not a regular file), readerror when a read fails, with
/// list.error saying why; else loaded.
exclusionstatus loadexclusions(exclusions& list, filesystem& files, const std::string& path);
/// Whether name is listed: the whole name, byte for byte.
inline bool isexcluded(const exclusions& list, std::string_view name) {
  return !list.names.empty() && list.names.find(name) != list.names.end();
}
