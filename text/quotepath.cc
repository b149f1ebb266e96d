#include "text/quotepath.h"

#include "platform/pathstyle.h"
#include "text/escape.h"

namespace {

void appendescaped(std::string& out, std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(name[i]);
    // A backslash is escaped too, so every \x in the row starts an escape:
    // the '\' of a DOS path has already become '/' by the time it is shown.
    // On Windows it is the separator, which no name can hold, and stays.
    if (byte < 32 || byte == 127 || byte == '"' || (byte == '\\' && !hostdospaths)) {
      appendhexescape(out, byte);
      continue;
    }
    // Bytes from 0x80 up are letters of the console's code page on Windows.
    // Elsewhere a terminal may read a C1 control (CSI, OSC) from a lone byte
    // 0x80-0x9F or from its UTF-8 form C2 80 ... C2 9F; any other UTF-8
    // sequence is a character and stays whole.
    if (byte < 0x80 || hostdospaths) {
      out += static_cast<char>(byte);
      continue;
    }
    std::size_t length = utf8length(name, i);
    if (utf8control(name, i)) {
      appendhexescape(out, byte);
      appendhexescape(out, static_cast<unsigned char>(name[i + 1]));
      i += 1;
    } else if (length > 0) {
      out.append(name.substr(i, length));
      i += length - 1;
    } else if (byte <= 0x9f) {
      appendhexescape(out, byte);
    } else {
      out += static_cast<char>(byte);
    }
  }
}

}  // namespace

std::string escapepath(std::string_view path) {
  std::string escaped;
  escaped.reserve(path.size());
  appendescaped(escaped, path);
  return escaped;
}

std::string quotepath(std::string_view path) {
  std::string quoted;
  quoted.reserve(path.size() + 2);
  quoted += '"';
  appendescaped(quoted, path);
  quoted += '"';
  return quoted;
}

std::string detailrow(std::string_view path, std::string_view reason) {
  std::string row = "  ";
  row += quotepath(path);
  row += ": ";
  row += reason;
  return row;
}
