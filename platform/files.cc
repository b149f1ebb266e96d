/*
 * Passes a held replacement to its file system for commit.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstring>

bool commitheldreplace(replacementhandle& replacement, std::string& error, ownershiplost& lost) {
  lost = {};
  filesystem* files = replacement.files();
  if (!replacement.held() || !files) {
    error = std::strerror(EBADF);
    return false;
  }
  // Released first, so the handle's destructor cannot abandon a spent replacement.
  return files->commitreplace(replacement.release(), error, lost);
}
