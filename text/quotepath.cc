#include "text/quotepath.h"

#include "platform/pathstyle.h"

namespace {

void appendescape(std::string& out, unsigned char byte) {
  constexpr char hex[] = "0123456789abcdef";
  out += "\\x";
  out += hex[byte >> 4];
  out += hex[byte & 15];
}

bool continuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// The length of the well-formed UTF-8 sequence that starts at text[at], or
// 0 when none does there (a lone byte, an overlong form, a surrogate, a
// value past U+10FFFF, a sequence cut short).
std::size_t utf8length(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  unsigned char lead = byte(0);
  std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                       : lead >= 0xe0 && lead <= 0xef ? 3
                       : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                      : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!continuation(byte(i))) return 0;
  }
  unsigned char second = byte(1);
  if (lead == 0xe0 && second < 0xa0) return 0;  // overlong
  if (lead == 0xed && second > 0x9f) return 0;  // a surrogate
  if (lead == 0xf0 && second < 0x90) return 0;  // overlong
  if (lead == 0xf4 && second > 0x8f) return 0;  // past U+10FFFF
  return length;
}

void appendescaped(std::string& out, std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(name[i]);
    // A backslash is escaped too, so every \x in the row starts an escape:
    // the '\' of a DOS path has already become '/' by the time it is shown.
    // On Windows it is the separator, which no name can hold, and stays.
    if (byte < 32 || byte == 127 || byte == '"' || (byte == '\\' && !hostdospaths)) {
      appendescape(out, byte);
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
    if (length == 2 && byte == 0xc2 && static_cast<unsigned char>(name[i + 1]) <= 0x9f) {
      appendescape(out, byte);
      appendescape(out, static_cast<unsigned char>(name[i + 1]));
      i += 1;
    } else if (length > 0) {
      out.append(name.substr(i, length));
      i += length - 1;
    } else if (byte <= 0x9f) {
      appendescape(out, byte);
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
