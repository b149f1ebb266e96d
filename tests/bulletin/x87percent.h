#pragma once
// The share and the bar worked out by the 64-bit extended format itself,
// for the tests that hold the integer forms against the hardware. Only
// where the build's long double is that format (x87).

#include <cfloat>
#include <cstdint>

#if LDBL_MANT_DIG == 64

/// bytes ÷ (grandtotal ÷ 100) in extended precision, narrowed to float; 0
/// when grandtotal is 0.
inline float hardwarepercentage(std::uint64_t bytes, std::uint64_t grandtotal) {
  if (grandtotal == 0) return 0.0f;
  long double hundredth = static_cast<long double>(grandtotal) / 100.0L;
  return static_cast<float>(static_cast<long double>(bytes) / hundredth);
}

/// percent × (the double nearest 0.2) + 0.5 in extended precision,
/// truncated, 0 below 1 and at most 20.
inline std::uint32_t hardwarebar(float percent) {
  long double sum = static_cast<long double>(percent) * static_cast<long double>(0.2) + 0.5L;
  if (!(sum >= 1.0L)) return 0;
  if (sum >= 20.0L) return 20;
  return static_cast<std::uint32_t>(sum);
}
#endif
