// What file an open input is: its device and inode.
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "platform/files-posix.h"

fileidentity posixfiles::inputidentity(int handle, std::string& error) {
  struct stat st {};
  if (fstat(handle, &st) != 0) {
    error = std::strerror(errno);
    return {};
  }
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}
