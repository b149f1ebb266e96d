// Listing a directory of logs on a POSIX host, relative to the working
// directory's handle as every other open is.
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/files-posix.h"

listresult posixfiles::listdirectory(const std::string& path, std::vector<std::string>& names,
                                     std::string& error) {
  names.clear();
  if (path.empty() || path.find('\0') != std::string::npos) return listresult::notdirectory;
  int base = dirhandle >= 0 ? dirhandle : AT_FDCWD;
  // O_NONBLOCK: a FIFO under the name never holds the run up.
  int fd = openat(base, fromworkingdir(path),
                  O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOTDIR || errno == ENOENT) return listresult::notdirectory;
    error = std::strerror(errno);
    return listresult::failed;
  }
  DIR* dir = fdopendir(fd);
  if (!dir) {
    error = std::strerror(errno);
    close(fd);
    return listresult::failed;
  }
  for (;;) {
    errno = 0;
    dirent* entry = readdir(dir);
    if (!entry) break;
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  int code = errno;
  closedir(dir);
  if (code != 0) {
    error = std::strerror(code);
    names.clear();
    return listresult::failed;
  }
  return listresult::listed;
}
