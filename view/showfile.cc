#include "view/showfile.h"

#include <vector>

bool showfile(filesystem& files, const std::string& path, display& shown, std::string& error) {
  // Opened without blocking and its type checked on the open handle, so a
  // FIFO, a socket or a device named on the command line never hangs the
  // viewer.
  inputfailure failure;
  inputhandle input = openheldinput(files, path, failure);
  if (!input.held()) {
    error = failure.error;
    return false;
  }
  std::vector<char> buffer(64 * 1024);
  // A huge or binary file stops being read once the rows kept are full.
  while (!shown.ended) {
    long got = files.readinput(input.get(), buffer.data(), buffer.size(), error);
    if (got < 0) return false;
    if (got == 0) break;
    showbytes(shown, std::string_view(buffer.data(), static_cast<size_t>(got)));
  }
  endbytes(shown);
  return true;
}
