#include "bulletin/percent.h"

#include "bulletin/uint128.h"

#include <bit>
#include <cmath>
#include <limits>

// The share and the bar are defined by extended arithmetic with a 64-bit
// significand, rounded to the nearest at every step, and the share is then
// stored as a 32-bit float. Every build works them out here in integers,
// step for step, so every platform prints the same figures whatever its own
// floating point does.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<float>::digits == 24,
              "float must be the 32-bit IEEE format");

namespace {

using wide = wideunsigned;

// A positive number sig × 2^exp.
struct binary {
  std::uint64_t sig = 0;
  int exp = 0;
};

int bitwidth(wide value) {
  auto high = static_cast<std::uint64_t>(value >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

// value × 2^exp rounded to bits significant bits (at most 64), to the
// nearest, an exact tie to the even one. sticky says that the exact number
// has more bits, not all zero, below value's last bit: it is just above
// value × 2^exp, which decides a case that would otherwise be a tie.
binary roundto(wide value, bool sticky, int exp, int bits) {
  int width = bitwidth(value);
  if (sticky && width < bits + 2) {
    // Room for a rounding bit above the lost ones.
    int room = bits + 2 - width;
    value <<= room;
    exp -= room;
    width += room;
  }
  if (width <= bits) return {static_cast<std::uint64_t>(value), exp};
  int drop = width - bits;
  wide kept = value >> drop;
  wide rest = value - (kept << drop);
  wide half = wide{1} << (drop - 1);
  if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) {
    ++kept;
    if (bitwidth(kept) > bits) {
      kept >>= 1;
      ++drop;
    }
  }
  return {static_cast<std::uint64_t>(kept), exp + drop};
}

// The magnitude of a finite float as sig × 2^exp: its significand with the
// hidden bit where it has one, and its exponent.
binary floatparts(float value) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  std::uint32_t field = (bits >> 23) & 0xFF;
  binary parts{bits & 0x7FFFFF, -149};  // subnormal
  if (field != 0) {
    parts.sig |= 0x800000;
    parts.exp = static_cast<int>(field) - 150;
  }
  return parts;
}

// The double nearest 0.2 is 0x1999999999999A × 2^-55.
constexpr std::uint64_t fifthsig = 0x1999999999999AULL;
constexpr int fifthexp = -55;

// Doubles a number held as decimal digits, most significant first.
void doubledigits(std::string& digits) {
  int carry = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    int twice = (*it - '0') * 2 + carry;
    *it = static_cast<char>('0' + twice % 10);
    carry = twice / 10;
  }
  if (carry != 0) digits.insert(digits.begin(), '1');
}

// The magnitude of finite value m × 2^e in hundredths, rounded to the
// nearest with an exact half to even, as decimal digits.
std::string hundredths(std::uint64_t m, int e) {
  if (e >= 0) {
    // An integer: no rounding, only possibly too wide for 64 bits.
    std::string digits = std::to_string(m * 100);
    for (int i = 0; i < e; ++i) doubledigits(digits);
    return digits;
  }
  int shift = -e;
  std::uint64_t scaled = m * 100;  // below 2^31
  if (shift >= 32) return "0";     // less than half a hundredth
  std::uint64_t whole = scaled >> shift;
  std::uint64_t rest = scaled - (whole << shift);
  std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  return std::to_string(whole);
}

}  // namespace

float percentage(std::uint64_t bytes, std::uint64_t grandtotal) {
  if (grandtotal == 0 || bytes == 0) return 0.0f;
  // grandtotal ÷ 100: grandtotal moved up to bit 127, so the integer
  // quotient has 121 bits or more, enough to round to 64.
  int totalshift = std::countl_zero(grandtotal) + 64;
  wide scaled = wide{grandtotal} << totalshift;
  binary hundredth = roundto(scaled / 100, scaled % 100 != 0, -totalshift, 64);
  // bytes ÷ hundredth: bytes moved up to bit 127 and divided by the 64-bit
  // significand (at least 2^63) gives 64 bits or more; eight more from one
  // more step of the long division leave room to round.
  int bytesshift = std::countl_zero(bytes) + 64;
  wide rest = wide{bytes} << bytesshift;
  wide quotient = rest / hundredth.sig;
  rest = (rest % hundredth.sig) << 8;
  quotient = (quotient << 8) | (rest / hundredth.sig);
  binary share =
      roundto(quotient, rest % hundredth.sig != 0, -bytesshift - 8 - hundredth.exp, 64);
  // Stored as a float: rounded a second time, from the 64-bit quotient, not
  // from the exact one. The share lies between 2^-58 and 2^71, far from the
  // float's subnormals and its overflow.
  binary stored = roundto(share.sig, false, share.exp, 24);
  return std::ldexp(static_cast<float>(stored.sig), stored.exp);
}

void appendpercent(std::string& out, float percent) {
  std::string text;
  if (std::signbit(percent)) text += '-';
  if (std::isnan(percent)) {
    text += "nan";
  } else if (std::isinf(percent)) {
    text += "inf";
  } else {
    binary parts = floatparts(percent);
    std::string digits = hundredths(parts.sig, parts.exp);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    text.append(digits, 0, digits.size() - 2);
    text += '.';
    text.append(digits, digits.size() - 2, 2);
  }
  if (text.size() < 5) out.append(5 - text.size(), ' ');
  out += text;
}

std::uint32_t barlength(float percent) {
  if (!(percent > 0.0f)) return 0;  // also a negative or undefined share
  // A share past 100% (bytes above grandtotal) still gets the full bar only.
  if (std::isinf(percent)) return 20;
  binary parts = floatparts(percent);
  binary product = roundto(wide{parts.sig} * fifthsig, false, parts.exp + fifthexp, 64);
  if (product.exp >= -1) return 20;  // the product alone is 2^62 or more
  // A product below 2^-65, half the spacing of the numbers just above 0.5,
  // leaves the sum at 0.5.
  if (product.exp + 64 <= -65) return 0;
  wide sum = wide{product.sig} + (wide{1} << (-1 - product.exp));
  binary rounded = roundto(sum, false, product.exp, 64);
  if (rounded.exp >= 0) return 20;
  std::uint64_t whole = -rounded.exp >= 64 ? 0 : rounded.sig >> -rounded.exp;
  return whole > 20 ? 20 : static_cast<std::uint32_t>(whole);
}
