/*
 * Turns bytes that could act as controls, or are not valid UTF-8, into visible \xNN text. Both
 * string functions walk their input once and share the hex writer; the UTF-8 one uses the two
 * sequence tests to decide how many bytes to copy whole.
 */
#include "text/escape.h"

namespace {

bool continuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

}  // namespace

void appendhexescape(std::string& out, unsigned char byte) {
  constexpr char hex[] = "0123456789abcdef";
  out += "\\x";
  out += hex[byte >> 4];
  out += hex[byte & 15];
}

std::size_t utf8length(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  unsigned char lead = byte(0);
  // C0 and C1 could only begin overlong forms and F5 up lies past U+10FFFF, so they give 0 like a
  // stray continuation byte.
  std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                       : lead >= 0xe0 && lead <= 0xef ? 3
                       : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                      : 0;
  // Must precede the loop, which reads up to at + length - 1. Byte at itself is read unchecked, so
  // at must be below text.size().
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

bool utf8control(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && static_cast<unsigned char>(text[at]) == 0xc2 &&
         continuation(static_cast<unsigned char>(text[at + 1])) &&
         static_cast<unsigned char>(text[at + 1]) <= 0x9f;
}

std::string escapecontrols(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char byte : text) {
    if (byte < 32 || byte == 127) {
      appendhexescape(out, byte);
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

std::string escapenonutf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    unsigned char byte = static_cast<unsigned char>(text[at]);
    // utf8control goes first because utf8length accepts C2 9B as two bytes. A 0 escapes one byte,
    // and the 9B then stands alone and is escaped next round.
    std::size_t length = byte < 0x80 ? 1 : utf8control(text, at) ? 0 : utf8length(text, at);
    if (length == 0) {
      appendhexescape(out, byte);
      ++at;
    } else {
      out.append(text, at, length);
      at += length;
    }
  }
  return out;
}
