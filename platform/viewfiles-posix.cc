/*
 * Opens and reads the files to be viewed and writes the output. openviewinput stores its
 * descriptor in a viewinput, which readviewinput reads from and whose destructor closes it.
 */
#include "platform/viewfiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/console-posix.h"
#include "platform/writeall.h"

viewinput::~viewinput() {
  if (handle >= 0) close(static_cast<int>(handle));
}

bool openviewinput(const std::string& path, viewinput& input, std::string& error) {
  // c_str would end at an embedded zero byte and so open a different, shorter name.
  if (path.find('\0') != std::string::npos) {
    error = std::strerror(ENOENT);
    return false;
  }
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, so the type check below
  // is reached.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
    close(fd);
    return false;
  }
  // The earlier file is closed only after the new one passes the checks, so a failed open leaves
  // input unchanged.
  if (input.handle >= 0) close(static_cast<int>(input.handle));
  input.handle = fd;
  return true;
}

long readviewinput(viewinput& input, char* buffer, std::size_t size, std::string& error) {
  for (;;) {
    ssize_t got = read(static_cast<int>(input.handle), buffer, size);
    if (got >= 0) return static_cast<long>(got);
    // A read interrupted by a signal before any data came is tried again.
    if (errno != EINTR) {
      error = std::strerror(errno);
      return -1;
    }
  }
}

bool outputisterminal() { return isatty(STDOUT_FILENO) == 1 && termtakescontrols(std::getenv("TERM")); }

bool writeoutput(std::string_view data, std::string& error) {
  if (int code = writeall(STDOUT_FILENO, data)) {
    error = std::strerror(code);
    return false;
  }
  return true;
}
