// What file an open input is, and where an output would go: devices and
// inodes.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files-posix.h"
#include "platform/handles-posix.h"
#include "platform/links-posix.h"

namespace {

fileidentity identityof(const struct stat& st) {
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

fileidentity posixfiles::inputidentity(int handle, std::string& error) {
  struct stat st {};
  if (fstat(handle, &st) != 0) {
    error = std::strerror(errno);
    return {};
  }
  return identityof(st);
}

// The way is walked as beginreplace walks it, links and their owners
// included, so the place is the one it would write.
outputplace posixfiles::placeofoutput(const std::string& path) {
  outputplace place;
  if (path.empty() || hasnul(path)) return place;
  int base = dirhandle >= 0 ? dirhandle : AT_FDCWD;
  int dir = -1;
  std::string name;
  struct stat st {};
  if (openoutputplace(base, fromworkingdir(path), dir, name) == 0 && fstat(dir, &st) == 0) {
    place.directory = identityof(st);
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) place.file = identityof(st);
    place.name = std::move(name);
  }
  releasehandle(dir);
  return place;
}
