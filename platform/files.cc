/*
 * Tells whether two outputs land on one file, and commits a held replacement, spending its handle.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstring>

bool sameplace(const outputplace& a, const outputplace& b) {
  // With just one file known, samefile gives false: an existing file never matches one yet to be
  // made.
  if (a.file.known || b.file.known) return samefile(a.file, b.file);
  return samefile(a.directory, b.directory) && a.name == b.name;
}

outputplace filesystem::placeofoutput(const std::string&) { return {}; }

bool commitheldreplace(replacementhandle& replacement, std::string& error, ownershiplost& lost) {
  lost = {};
  filesystem* files = replacement.files();
  if (!replacement.held() || !files) {
    error = std::strerror(EBADF);
    return false;
  }
  // Released before the call, so the handle's destructor cannot abandon a slot already committed.
  return files->commitreplace(replacement.release(), error, lost);
}
