#pragma once
// An unsigned integer of 128 bits for the exact arithmetic of the share and
// the bar. Compilers for 64-bit systems have one built in; on 32-bit ARM
// GCC has none, and uint128 does the same arithmetic on two 64-bit halves.

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>

/// Unsigned 128-bit arithmetic modulo 2^128, with the operators of a built-in
/// unsigned type; shifts of 128 or more give 0, division by 0 gives 0.
struct uint128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  constexpr uint128() = default;
  constexpr uint128(std::uint64_t value) : low(value) {}
  constexpr uint128(std::uint64_t highhalf, std::uint64_t lowhalf) : high(highhalf), low(lowhalf) {}
  /// The low bits, as a static_cast of a built-in type keeps them.
  template <std::integral T>
  explicit constexpr operator T() const {
    return static_cast<T>(low);
  }

  friend constexpr bool operator==(uint128 a, uint128 b) { return a.high == b.high && a.low == b.low; }
  friend constexpr std::strong_ordering operator<=>(uint128 a, uint128 b) {
    return a.high != b.high ? a.high <=> b.high : a.low <=> b.low;
  }

  friend constexpr uint128 operator+(uint128 a, uint128 b) {
    std::uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1u : 0u), low};
  }
  friend constexpr uint128 operator-(uint128 a, uint128 b) {
    return {a.high - b.high - (a.low < b.low ? 1u : 0u), a.low - b.low};
  }
  friend constexpr uint128 operator*(uint128 a, uint128 b) {
    // The full 128-bit product of the low halves from 32-bit pieces; the
    // high halves only reach the top 64 bits.
    std::uint64_t a0 = a.low & 0xFFFFFFFFu, a1 = a.low >> 32;
    std::uint64_t b0 = b.low & 0xFFFFFFFFu, b1 = b.low >> 32;
    std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    std::uint64_t low = (middle << 32) | (p00 & 0xFFFFFFFFu);
    std::uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    return {high + a.high * b.low + a.low * b.high, low};
  }
  friend constexpr uint128 operator&(uint128 a, uint128 b) { return {a.high & b.high, a.low & b.low}; }
  friend constexpr uint128 operator|(uint128 a, uint128 b) { return {a.high | b.high, a.low | b.low}; }
  friend constexpr uint128 operator<<(uint128 a, int n) {
    if (n <= 0) return n == 0 ? a : uint128{};
    if (n >= 128) return {};
    if (n >= 64) return {a.low << (n - 64), 0};
    return {(a.high << n) | (a.low >> (64 - n)), a.low << n};
  }
  friend constexpr uint128 operator>>(uint128 a, int n) {
    if (n <= 0) return n == 0 ? a : uint128{};
    if (n >= 128) return {};
    if (n >= 64) return {0, a.high >> (n - 64)};
    return {a.high >> n, (a.low >> n) | (a.high << (64 - n))};
  }

  /// The number of significant bits: 0 for 0, 128 for 2^127 and above.
  friend constexpr int significantbits(uint128 a) {
    if (a.high != 0) return 128 - std::countl_zero(a.high);
    return 64 - std::countl_zero(a.low);
  }
  /// quotient and remainder of a ÷ b (both 0 when b is 0).
  friend constexpr void dividewithremainder(uint128 a, uint128 b, uint128& quotient, uint128& remainder) {
    quotient = {};
    remainder = {};
    if (b == uint128{}) return;
    if (a.high == 0 && b.high == 0) {
      quotient = a.low / b.low;
      remainder = a.low % b.low;
      return;
    }
    // Long division, one bit at a time from a's highest.
    for (int bit = significantbits(a) - 1; bit >= 0; --bit) {
      remainder = (remainder << 1) | ((a >> bit) & 1u);
      if (remainder >= b) {
        remainder = remainder - b;
        quotient = quotient | (uint128{1} << bit);
      }
    }
  }
  friend constexpr uint128 operator/(uint128 a, uint128 b) {
    uint128 quotient, remainder;
    dividewithremainder(a, b, quotient, remainder);
    return quotient;
  }
  friend constexpr uint128 operator%(uint128 a, uint128 b) {
    uint128 quotient, remainder;
    dividewithremainder(a, b, quotient, remainder);
    return remainder;
  }

  constexpr uint128& operator+=(uint128 b) { return *this = *this + b; }
  constexpr uint128& operator-=(uint128 b) { return *this = *this - b; }
  constexpr uint128& operator*=(uint128 b) { return *this = *this * b; }
  constexpr uint128& operator/=(uint128 b) { return *this = *this / b; }
  constexpr uint128& operator%=(uint128 b) { return *this = *this % b; }
  constexpr uint128& operator&=(uint128 b) { return *this = *this & b; }
  constexpr uint128& operator|=(uint128 b) { return *this = *this | b; }
  constexpr uint128& operator<<=(int n) { return *this = *this << n; }
  constexpr uint128& operator>>=(int n) { return *this = *this >> n; }
  constexpr uint128& operator++() { return *this = *this + 1u; }
};

/// The widest unsigned type of 128 bits the compiler offers: its own where
/// it has one, uint128 otherwise.
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 wideunsigned;
#else
using wideunsigned = uint128;
#endif
