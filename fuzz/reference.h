#pragma once
// Plain reference forms of the rules the readers follow, written the long
// way round so a fuzz target can compare the real code against them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The lines of bytes read as DOS text: a UTF-8 byte-order mark at the very
/// start passed over, every CR dropped, the first Ctrl-Z ends the text,
/// pieces of at most 99 characters ending at an LF.
inline std::vector<std::string> referencelines(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::vector<std::string> lines;
  std::string piece;
  for (char c : bytes) {
    if (c == 26) break;
    if (c == '\r') continue;
    piece += c;
    if (c == '\n' || piece.size() == 99) {
      lines.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) lines.push_back(piece);
  return lines;
}

/// Whether a line read so far is whole: it ends in LF or fills a piece.
inline bool referencewhole(const std::string& line) {
  return !line.empty() && (line.back() == '\n' || line.size() == 99);
}

/// Every field of text: longest runs of characters other than separator.
inline std::vector<std::string> referencefields(std::string_view text, char separator) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : text) {
    if (c == separator) {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

/// The decimal number at the start of text, as the number reader takes it.
inline std::uint32_t referencenumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::string_view(" \t\n\v\f\r").find(text[i]) != std::string_view::npos) ++i;
  if (i < text.size() && text[i] == '-') return 0;
  if (i < text.size() && text[i] == '+') ++i;
  std::string digits;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (digits.empty() && text[i] == '0') continue;  // leading zeros
    digits += text[i];
  }
  if (digits.size() > 10 || (digits.size() == 10 && digits > "4294967295")) return 4294967295u;
  std::uint32_t value = 0;
  for (char d : digits) value = value * 10 + static_cast<std::uint32_t>(d - '0');
  return value;
}

/// The eight style tokens of a line: its first eight blank-separated pieces.
inline std::array<std::string, 8> referencetokens(std::string_view line) {
  std::array<std::string, 8> tokens;
  std::vector<std::string> pieces = referencefields(line, ' ');
  for (std::size_t i = 0; i < 8 && i < pieces.size(); ++i) tokens[i] = pieces[i];
  return tokens;
}

// The length of the UTF-8 character at text[at] worked out from its code
// point (shortest form, no surrogate, at most U+10FFFF), 0 when none is
// there; cp is set to the code point.
inline std::size_t referenceutf8(std::string_view text, std::size_t at, unsigned& cp) {
  unsigned lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
  if (length == 0 || lead >= 0xf8 || at + length > text.size()) return 0;
  cp = lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    unsigned next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xc0) != 0x80) return 0;
    cp = cp << 6 | (next & 0x3f);
  }
  const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[length] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return length;
}

/// A path as the row after a message shows it: in double quotes, a byte
/// below 32, 127, '"' and a backslash as \xNN in lower-case hex, and so is
/// whatever a terminal could take as a C1 control: U+0080 to U+009F in
/// UTF-8 (both bytes), or a lone byte 0x80 to 0x9F.
inline std::string referencequote(std::string_view path) {
  std::string quoted = "\"";
  auto escape = [&quoted](unsigned byte) {
    const char* hex = "0123456789abcdef";
    quoted += "\\x";
    quoted += hex[byte / 16];
    quoted += hex[byte % 16];
  };
  for (std::size_t i = 0; i < path.size(); ++i) {
    unsigned byte = static_cast<unsigned char>(path[i]);
    unsigned cp = 0;
    std::size_t length = byte >= 0x80 ? referenceutf8(path, i, cp) : 0;
    if (byte < 32 || byte == 127 || byte == '"' || byte == '\\') {
      escape(byte);
    } else if (byte < 0x80) {
      quoted += path[i];
    } else if (length > 0) {
      for (std::size_t k = 0; k < length; ++k) {
        if (cp <= 0x9f) escape(static_cast<unsigned char>(path[i + k]));
        else quoted += path[i + k];
      }
      i += length - 1;
    } else if (byte <= 0x9f) {
      escape(byte);
    } else {
      quoted += path[i];
    }
  }
  return quoted + "\"";
}
