/*
 * Tests uint128, a pair of 64-bit halves, in two ways. Fixed tables give operands with their
 * expected results, chosen where bits carry, borrow or shift between the halves. Where the
 * compiler offers its own 128-bit type, a loop runs the same operators on both types and compares
 * them. Results pass through hex first, so a mismatch prints both values half by half.
 */
#include "bulletin/uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The 128-bit arithmetic of the share and the bar on the builds whose
// compiler has no 128-bit type (32-bit ARM). The expected values were worked
// out with arbitrary-precision integers; where the compiler has its own
// type, the two also agree on seeded random operands of every width.

namespace {

// Fixed-width halves, high first, make equal values equal strings. The text needs 33 characters
// and a terminator, which fits in 40. The casts match %llx, since uint64_t may be unsigned long on
// some platforms.
std::string hex(uint128 v) {
  char text[40];
  std::snprintf(text, sizeof text, "%016llx:%016llx", static_cast<unsigned long long>(v.high),
                static_cast<unsigned long long>(v.low));
  return text;
}

// Values are written high half first, so {0x1, 0x0} is 2^64.
struct arithmeticcase {
  const char* what;
  uint128 a, b;
  uint128 sum, difference;
  uint128 product;
  uint128 quotient, remainder;
};

TEST(uint128, arithmeticIsModulo2To128) {
  // The borrow case takes 3 from 2^64: the low half wraps to 0xFFFFFFFFFFFFFFFD and the high half
  // drops from 1 to 0. The largest value acts as -1 modulo 2^128, so its square is 1. Taking the
  // larger from the smaller wraps in the same way instead of failing.
  const std::vector<arithmeticcase> cases = {
      {"carries across the halves",
       {0x0ULL, 0xFFFFFFFFFFFFFFFFULL}, {0x0ULL, 0x1ULL},
       {0x1ULL, 0x0ULL}, {0x0ULL, 0xFFFFFFFFFFFFFFFEULL},
       {0x0ULL, 0xFFFFFFFFFFFFFFFFULL},
       {0x0ULL, 0xFFFFFFFFFFFFFFFFULL}, {0x0ULL, 0x0ULL}},
      {"borrows across the halves",
       {0x1ULL, 0x0ULL}, {0x0ULL, 0x3ULL},
       {0x1ULL, 0x3ULL}, {0x0ULL, 0xFFFFFFFFFFFFFFFDULL},
       {0x3ULL, 0x0ULL},
       {0x0ULL, 0x5555555555555555ULL}, {0x0ULL, 0x1ULL}},
      {"the largest with itself",
       {0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFFFFFULL}, {0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFFFFFULL},
       {0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFFFFEULL}, {0x0ULL, 0x0ULL},
       {0x0ULL, 0x1ULL},
       {0x0ULL, 0x1ULL}, {0x0ULL, 0x0ULL}},
      {"a 96-bit grand total and a hundred",
       {0xFFFFFFFF00000000ULL, 0x0ULL}, {0x0ULL, 0x64ULL},
       {0xFFFFFFFF00000000ULL, 0x64ULL}, {0xFFFFFFFEFFFFFFFFULL, 0xFFFFFFFFFFFFFF9CULL},
       {0xFFFFFF9C00000000ULL, 0x0ULL},
       {0x28F5C28F3333333ULL, 0x3333333333333333ULL}, {0x0ULL, 0x14ULL}},
      {"bytes times 2^64 and a 64-bit significand",
       {0x75BCD15ULL, 0x0ULL}, {0x0ULL, 0xA3D70A3D70A3D70BULL},
       {0x75BCD15ULL, 0xA3D70A3D70A3D70BULL}, {0x75BCD14ULL, 0x5C28F5C28F5C28F5ULL},
       {0xF5C28F5C2E8D72E7ULL, 0x0ULL},
       {0x0ULL, 0xB7F7070ULL}, {0x0ULL, 0x851EB851E2C81B30ULL}},
      {"two wide numbers",
       {0x1234567890ABCDEFULL, 0x1122334455667788ULL}, {0x1ULL, 0x1ULL},
       {0x1234567890ABCDF0ULL, 0x1122334455667789ULL}, {0x1234567890ABCDEEULL, 0x1122334455667787ULL},
       {0x235689BCE6124577ULL, 0x1122334455667788ULL},
       {0x0ULL, 0x1234567890ABCDEEULL}, {0x0ULL, 0xFEEDDCCBC4BAA99AULL}},
      {"a smaller and a larger",
       {0x0ULL, 0x5ULL}, {0x40ULL, 0x0ULL},
       {0x40ULL, 0x5ULL}, {0xFFFFFFFFFFFFFFC0ULL, 0x5ULL},
       {0x140ULL, 0x0ULL},
       {0x0ULL, 0x0ULL}, {0x0ULL, 0x5ULL}},
      {"any and one",
       {0xFEDCBA9876543210ULL, 0xFEDCBA9876543210ULL}, {0x0ULL, 0x1ULL},
       {0xFEDCBA9876543210ULL, 0xFEDCBA9876543211ULL}, {0xFEDCBA9876543210ULL, 0xFEDCBA987654320FULL},
       {0xFEDCBA9876543210ULL, 0xFEDCBA9876543210ULL},
       {0xFEDCBA9876543210ULL, 0xFEDCBA9876543210ULL}, {0x0ULL, 0x0ULL}},
  };
  for (const arithmeticcase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hex(c.a + c.b), hex(c.sum));
    EXPECT_EQ(hex(c.a - c.b), hex(c.difference));
    EXPECT_EQ(hex(c.a * c.b), hex(c.product));
    EXPECT_EQ(hex(c.a / c.b), hex(c.quotient));
    EXPECT_EQ(hex(c.a % c.b), hex(c.remainder));
    // The high halves decide the order; the low halves count only when the high ones are equal.
    EXPECT_EQ(c.a < c.b, c.a.high < c.b.high || (c.a.high == c.b.high && c.a.low < c.b.low));
  }
}

struct shiftcase {
  int bits;
  uint128 left, right;
};

TEST(uint128, shiftsCrossTheHalvesAndEmptyPastTheTop) {
  // Bits at both ends of both halves show any bit that is lost or misplaced. Shifted left by 1,
  // the top bit falls out and the low half's top bit enters the high half, which turns from
  // ...0001 into 3.
  const uint128 value{0x8000000000000001ULL, 0xC000000000000003ULL};
  // C++ leaves a 64-bit shift by 64 undefined, so 0, 64 and 128 are the counts where joining the
  // halves needs special care.
  const std::vector<shiftcase> cases = {
      {0, {0x8000000000000001ULL, 0xC000000000000003ULL}, {0x8000000000000001ULL, 0xC000000000000003ULL}},
      {1, {0x3ULL, 0x8000000000000006ULL}, {0x4000000000000000ULL, 0xE000000000000001ULL}},
      {63, {0xE000000000000001ULL, 0x8000000000000000ULL}, {0x1ULL, 0x3ULL}},
      {64, {0xC000000000000003ULL, 0x0ULL}, {0x0ULL, 0x8000000000000001ULL}},
      {65, {0x8000000000000006ULL, 0x0ULL}, {0x0ULL, 0x4000000000000000ULL}},
      {127, {0x8000000000000000ULL, 0x0ULL}, {0x0ULL, 0x1ULL}},
      {128, {0x0ULL, 0x0ULL}, {0x0ULL, 0x0ULL}},
  };
  for (const shiftcase& c : cases) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(hex(value << c.bits), hex(c.left));
    EXPECT_EQ(hex(value >> c.bits), hex(c.right));
  }
}

TEST(uint128, divisionByZeroGivesZero) {
  // Both results start non-zero, so the test fails if the division returns without setting them.
  // The remainder is expected to be 0 too, not the dividend.
  uint128 quotient{1, 1}, remainder{1, 1};
  dividewithremainder(uint128{7, 7}, uint128{}, quotient, remainder);
  EXPECT_EQ(hex(quotient), hex(uint128{}));
  EXPECT_EQ(hex(remainder), hex(uint128{}));
}

#if defined(__SIZEOF_INT128__)
// __extension__ keeps pedantic warnings quiet about a type outside standard C++.
__extension__ typedef unsigned __int128 native;

// The narrowing cast keeps the low 64 bits.
uint128 same(native v) { return {static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v)}; }

// Counts the bits up to the highest one set: 0 gives 0, 1 gives 1, 5 gives 3. It is the reference
// for significantbits.
int nativewidth(native v) {
  int width = 0;
  for (; v != 0; v >>= 1) ++width;
  return width;
}

TEST(uint128, agreesWithTheCompilersOwnOnRandomOperands) {
  // The seed must not be zero, because the shifts and xors in draw would then yield zero forever.
  // Being fixed, it repeats the same operands on each run of a build.
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  auto draw = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  // Operands of every width, so both the quick and the long division run.
  auto operand = [&draw] {
    // 129 outcomes, so both width 0 and the full 128 can occur.
    int width = static_cast<int>(draw() % 129);
    native v = static_cast<native>(draw()) << 64 | draw();
    // The right shift leaves at most width bits. Width 0 is handled apart because shifting a
    // 128-bit value by 128 is undefined.
    return width == 0 ? native{0} : v >> (128 - width);
  };
  for (int i = 0; i < 20000; ++i) {
    native a = operand(), b = operand();
    // The built-in division by zero is undefined, so there would be nothing to compare with.
    if (b == 0) b = 1;
    // Stops at 127 for the built-in type's sake; a shift by 128 is covered by the table above.
    int shift = static_cast<int>(draw() % 128);
    uint128 x = same(a), y = same(b);
    // ASSERT ends the test at the first mismatch instead of reporting up to 20000 of them.
    ASSERT_EQ(hex(x + y), hex(same(a + b)));
    ASSERT_EQ(hex(x - y), hex(same(a - b)));
    ASSERT_EQ(hex(x * y), hex(same(a * b)));
    ASSERT_EQ(hex(x / y), hex(same(a / b)));
    ASSERT_EQ(hex(x % y), hex(same(a % b)));
    ASSERT_EQ(hex(x << shift), hex(same(a << shift)));
    ASSERT_EQ(hex(x >> shift), hex(same(a >> shift)));
    ASSERT_EQ(x < y, a < b);
    ASSERT_EQ(significantbits(x), nativewidth(a));
  }
}
#endif

}  // namespace
