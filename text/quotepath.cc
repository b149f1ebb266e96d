#include "text/quotepath.h"

#include "platform/pathstyle.h"

std::string escapepath(std::string_view path) {
  constexpr char hex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(path.size());
  for (char c : path) {
    unsigned char byte = static_cast<unsigned char>(c);
    // A backslash is escaped too, so every \x in the row starts an escape:
    // the '\' of a DOS path has already become '/' by the time it is shown.
    // On Windows it is the separator, which no name can hold, and stays.
    if (byte < 32 || byte == 127 || c == '"' || (c == '\\' && !hostdospaths)) {
      escaped += "\\x";
      escaped += hex[byte >> 4];
      escaped += hex[byte & 15];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string quotepath(std::string_view path) {
  std::string quoted;
  quoted.reserve(path.size() + 2);
  quoted += '"';
  quoted += escapepath(path);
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
