/*
 * Reads a file through a 64 KB buffer and hands out its lines with CRs dropped. The textfile
 * carries the state from call to call: what is left in the buffer, and whether the end or a
 * failure was met.
 */
#include "run/textfile.h"

namespace {

constexpr std::size_t buffersize = 64 * 1024;
constexpr char ctrlz = 26;

}  // namespace

bool opentextfile(textfile& file, filesystem& files, const std::string& path) {
  // Closes a file still open from an earlier use, whose handle would otherwise be lost below.
  closetextfile(file);
  file.files = &files;
  file.handle = files.openinput(path);
  file.position = file.filled = 0;
  file.ended = file.failed = false;
  file.linelength = 0;
  if (file.handle < 0) return false;
  file.buffer.resize(buffersize);
  return true;
}

linestatus readtextline(textfile& file) {
  if (file.failed) return linestatus::error;
  std::size_t length = 0;
  while (length < linepiece) {
    if (file.position == file.filled) {
      if (file.ended || file.handle < 0) break;
      long got = file.files->readinput(file.handle, file.buffer.data(), file.buffer.size());
      if (got < 0) {
        // Characters already gathered for this line are dropped, and each later call returns error
        // too.
        file.failed = true;
        return linestatus::error;
      }
      if (got == 0) {
        file.ended = true;
        break;
      }
      file.position = 0;
      file.filled = static_cast<std::size_t>(got);
    }
    char c = file.buffer[file.position++];
    if (c == '\r') continue;
    if (c == ctrlz) {
      file.ended = true;
      // Discards the rest of the buffer, so with ended set the next call reads nothing more; text
      // before the Ctrl-Z is still returned as a line.
      file.position = file.filled;
      break;
    }
    file.line[length++] = c;
    if (c == '\n') break;
  }
  if (length == 0) return linestatus::end;
  file.linelength = length;
  return linestatus::line;
}

std::string_view withoutlineend(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

void closetextfile(textfile& file) {
  if (file.handle >= 0 && file.files) file.files->closeinput(file.handle);
  file.handle = -1;
}
