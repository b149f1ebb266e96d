#include "bulletin/percent.h"

#include <bit>
#include <cmath>
#include <limits>

// The share and the bar are defined by extended arithmetic with a 64-bit
// significand (the x87 format). A build whose long double is anything else
// would print other figures, so it must not build at all.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must have a 64-bit significand");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<float>::digits == 24,
              "float must be the 32-bit IEEE format");

namespace {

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

float percentage(std::uint32_t bytes, std::uint32_t grandtotal) {
  if (grandtotal == 0) return 0.0f;
  long double hundredth = static_cast<long double>(grandtotal) / 100.0L;
  long double share = static_cast<long double>(bytes) / hundredth;
  return static_cast<float>(share);
}

void appendpercent(std::string& out, float percent) {
  std::string text;
  if (std::signbit(percent)) text += '-';
  if (std::isnan(percent)) {
    text += "nan";
  } else if (std::isinf(percent)) {
    text += "inf";
  } else {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(percent);
    std::uint32_t field = (bits >> 23) & 0xFF;
    std::uint64_t m = bits & 0x7FFFFF;
    int e = -149;  // subnormal
    if (field != 0) {
      m |= 0x800000;
      e = static_cast<int>(field) - 150;
    }
    std::string digits = hundredths(m, e);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    text.append(digits, 0, digits.size() - 2);
    text += '.';
    text.append(digits, digits.size() - 2, 2);
  }
  if (text.size() < 5) out.append(5 - text.size(), ' ');
  out += text;
}

std::uint32_t barlength(float percent) {
  long double scaled = static_cast<long double>(percent) * static_cast<long double>(0.2);
  long double sum = scaled + 0.5L;
  if (!(sum >= 1.0L)) return 0;  // also a negative or undefined share
  // A share past 100% after wrapped byte sums still gets the full bar only.
  if (sum >= 20.0L) return 20;
  return static_cast<std::uint32_t>(sum);
}
