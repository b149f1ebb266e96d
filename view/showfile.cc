#include "view/showfile.h"

#include <vector>

#include "platform/viewfiles.h"

bool showfile(const std::string& path, display& shown, std::string& error) {
  viewinput input;
  if (!openviewinput(path, input, error)) return false;
  std::vector<char> buffer(64 * 1024);
  // A huge or binary file stops being read once the rows kept are full.
  while (!shown.ended) {
    long got = readviewinput(input, buffer.data(), buffer.size(), error);
    if (got < 0) return false;
    if (got == 0) break;
    showbytes(shown, std::string_view(buffer.data(), static_cast<size_t>(got)));
  }
  endbytes(shown);
  return true;
}
