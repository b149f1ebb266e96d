/*
 * Turns a byte count into text, as exact digits or a scaled size, in integer arithmetic throughout
 * so no floating-point error affects the rounding.
 */
#include "bulletin/sizes.h"

#include <charconv>

#include "bulletin/uint128.h"

namespace {

using wide = wideunsigned;

constexpr const char* unitnames[] = {"B", "KB", "MB", "GB", "TB"};
constexpr int largestunit = 4;

// bytes ÷ 1024^unit in tenths, to the nearest, an exact half to even.
std::uint64_t tenths(std::uint64_t bytes, int unit) {
  // Ten times a large count can pass 64 bits, hence the wide type.
  wide scaled = wide{bytes} * 10;
  int shift = 10 * unit;
  wide whole = scaled >> shift;
  wide rest = scaled - (whole << shift);
  // Needs unit of at least 1, or the shift count is negative; sizetext returns early below 1024.
  wide half = wide{1} << (shift - 1);
  if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  return static_cast<std::uint64_t>(whole);
}

}  // namespace

std::string sizetext(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  int unit = 1;
  while (unit < largestunit && bytes >> (10 * (unit + 1)) != 0) ++unit;
  std::uint64_t rounded = tenths(bytes, unit);
  // 1048575 bytes is 1023.999 KB, so 10240 tenths, and becomes 1.0 MB; TB has no next unit.
  if (rounded == 10240 && unit < largestunit) {
    ++unit;
    rounded = 10;  // at least 1023.95 of the unit below: 0.99995 or more
  }
  return std::to_string(rounded / 10) + "." + std::to_string(rounded % 10) + " " +
         unitnames[unit];
}

void appendfigure(std::string& out, std::uint64_t bytes, sizeform form) {
  std::string text;
  if (form == sizeform::human) {
    text = sizetext(bytes);
  } else {
    // The largest value takes 20 digits; to_chars writes no terminator.
    char digits[24];
    text.assign(digits, std::to_chars(digits, digits + sizeof digits, bytes).ptr);
  }
  if (text.size() < 10) out.append(10 - text.size(), ' ');
  out += text;
}
