#include "bulletin/percent.h"
#include "bulletin/uint128.h"
#include "bulletin/x87percent.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ios>
#include <limits>
#include <string>
#include <vector>

// The expected figures are worked out here from exact rationals, with every
// rounding step of the share done by hand, so they never lean on the code
// under test nor on the build's floating point.

namespace {

using u128 = wideunsigned;

// sig × 2^exp; sig 0 is zero.
struct binary {
  u128 sig = 0;
  int exp = 0;
};

// num ÷ den rounded to a significand of bits bits, to the nearest, an exact
// tie to even. Both operands are positive and well below 2^120.
binary roundquotient(u128 num, u128 den, int bits) {
  binary out;
  while (num < den) {
    num <<= 1;
    --out.exp;
  }
  while (num >= 2 * den) {
    den <<= 1;
    ++out.exp;
  }
  u128 sig = 1;
  u128 rest = num - den;
  for (int i = 1; i < bits; ++i) {
    rest <<= 1;
    sig <<= 1;
    if (rest >= den) {
      rest -= den;
      sig |= 1;
    }
  }
  out.exp -= bits - 1;
  u128 twice = rest << 1;
  if (twice > den || (twice == den && (sig & 1) != 0)) {
    ++sig;
    if ((sig >> bits) != 0) {
      sig >>= 1;
      ++out.exp;
    }
  }
  out.sig = sig;
  return out;
}

// The share as the bulletin defines it: grandtotal ÷ 100 and then bytes ÷
// that, each to 64 bits, then to the 24 bits of a float.
float expectedpercentage(std::uint64_t bytes, std::uint64_t grandtotal) {
  if (grandtotal == 0 || bytes == 0) return 0.0f;
  binary hundredth = roundquotient(grandtotal, 100, 64);
  binary share = roundquotient(bytes, hundredth.sig, 64);
  share.exp -= hundredth.exp;
  binary stored = roundquotient(share.sig, 1, 24);
  stored.exp += share.exp;
  return std::ldexp(static_cast<float>(static_cast<std::uint32_t>(stored.sig)), stored.exp);
}

// The exact value of a non-negative float as m × 2^e.
void splitfloat(float f, std::uint64_t& m, int& e) {
  int exponent = 0;
  float fraction = std::frexp(f, &exponent);
  m = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
  e = exponent - 24;
}

std::string decimal(u128 n) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    n /= 10;
  } while (n != 0);
  return digits;
}

// "%5.2f" worked out by hand for a non-negative float below 2^80.
std::string expectedprint(float f) {
  u128 hundredths = 0;
  if (f != 0.0f) {
    std::uint64_t m = 0;
    int e = 0;
    splitfloat(f, m, e);
    u128 num = u128{m} * 100;
    if (e >= 0) {
      hundredths = num << e;
    } else if (-e > 64) {
      hundredths = 0;  // num is below 2^31, far less than half of 2^-e
    } else {
      u128 den = u128{1} << -e;
      hundredths = num / den;
      u128 twice = (num % den) * 2;
      if (twice > den || (twice == den && (hundredths & 1) != 0)) ++hundredths;
    }
  }
  std::string whole = decimal(hundredths / 100);
  int cents = static_cast<int>(hundredths % 100);
  std::string text =
      whole + "." + static_cast<char>('0' + cents / 10) + static_cast<char>('0' + cents % 10);
  if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
  return text;
}

// The double nearest 0.2 is 0x1999999999999A × 2^-55.
constexpr std::uint64_t fifthsig = 0x1999999999999AULL;
constexpr int fifthexp = -55;

// The bar worked out by hand: f × fifth to 64 bits, + 1/2 to 64 bits,
// truncated, at most 20.
std::uint32_t expectedbar(float f) {
  if (f == 0.0f) return 0;
  std::uint64_t m = 0;
  int e = 0;
  splitfloat(f, m, e);
  binary product = roundquotient(u128{m} * fifthsig, 1, 64);
  product.exp += e + fifthexp;
  if (product.exp >= -1) return 20;  // the product alone is past 2^62
  int halfshift = -1 - product.exp;
  // A product below 2^-38 leaves the sum below 1 however it rounds.
  if (halfshift >= 100) return 0;
  binary sum = roundquotient(product.sig + (u128{1} << halfshift), 1, 64);
  sum.exp += product.exp;
  if (sum.exp >= 0) return 20;
  u128 whole = -sum.exp >= 128 ? 0 : sum.sig >> -sum.exp;
  return whole > 20 ? 20 : static_cast<std::uint32_t>(whole);
}

std::string printed(float f) {
  std::string out;
  appendpercent(out, f);
  return out;
}

std::uint32_t bitsof(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(percentoracle, fifthIsTheDoubleNearestAFifth) {
  EXPECT_EQ(std::ldexp(static_cast<double>(fifthsig), fifthexp), 0.2);
}

TEST(percentage, zeroGrandtotalGivesZero) {
  EXPECT_EQ(bitsof(percentage(0, 0)), bitsof(0.0f));
  EXPECT_EQ(bitsof(percentage(12345, 0)), bitsof(0.0f));
  EXPECT_EQ(bitsof(percentage(4294967295u, 0)), bitsof(0.0f));
  EXPECT_EQ(bitsof(percentage(18446744073709551615u, 0)), bitsof(0.0f));
}

// Whole rows: the share, its printed form and its bar, by hand.
struct rowcase {
  std::uint64_t bytes;
  std::uint64_t grandtotal;
  const char* text;
  std::uint32_t bar;
};

TEST(percentage, rowsPrintAndBarAsWorkedOut) {
  const rowcase cases[] = {
      {17000, 100000, "17.00", 3},
      {13000, 100000, "13.00", 3},
      {12000, 100000, "12.00", 2},
      {8000, 100000, " 8.00", 2},
      {3000, 100000, " 3.00", 1},
      {2000, 100000, " 2.00", 0},
      {608, 10000, " 6.08", 1},
      {1, 3, "33.33", 7},
      {100000, 100000, "100.00", 20},
      {4294967295u, 4294967295u, "100.00", 20},
      {0, 4294967295u, " 0.00", 0},
      {1, 4294967295u, " 0.00", 0},
      {214748, 4294967295u, " 0.00", 0},  // 0.0049999915
      {214749, 4294967295u, " 0.01", 0},  // 0.0050000148
      // Bytes past grandtotal, which no tally gives: the figure as
      // computed, the bar full.
      {2, 1, "200.00", 20},
      {4294967295u, 1, "429496729600.00", 20},
      // A 53-bit double in place of the 64-bit significand rounds these to
      // the next float up.
      {2139975721u, 4070941287u, "52.57", 11},
      {443553718u, 2800294187u, "15.84", 3},
  };
  for (const rowcase& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " of " + std::to_string(c.grandtotal));
    float share = percentage(c.bytes, c.grandtotal);
    EXPECT_EQ(bitsof(share), bitsof(expectedpercentage(c.bytes, c.grandtotal)));
    EXPECT_EQ(printed(share), c.text);
    EXPECT_EQ(barlength(share), c.bar);
  }
}

TEST(percentage, theTwoCloseCasesStoreTheNearerFloat) {
  EXPECT_EQ(bitsof(percentage(2139975721u, 4070941287u)), bitsof(0x1.a4896ap+5f));
  EXPECT_EQ(bitsof(percentage(443553718u, 2800294187u)), bitsof(0x1.fadd82p+3f));
}

// The hard cases of the two roundings, each with the float it must store,
// written out. The oracle above checks every row too, and where the build
// has the 64-bit extended format the hardware checks it again (below).
struct hardcase {
  std::uint64_t bytes;
  std::uint64_t grandtotal;
  float stored;
  const char* text;
  std::uint32_t bar;
};

const hardcase hardcases[] = {
    // grandtotal ÷ 100 exact: the share falls exactly halfway between two
    // floats and goes to the even one, down or up.
    {16777217u, 26214400u, 0x1p+6f, "64.00", 13},
    {16777219u, 26214400u, 0x1.000004p+6f, "64.00", 13},
    {16777217u, 100u, 0x1p+24f, "16777216.00", 20},
    // ... right on a bar step: the even float is the step itself, or the
    // one below it.
    {20971519u, 838860800u, 0x1.4p+1f, " 2.50", 1},
    {20971517u, 838860800u, 0x1.3ffffcp+1f, " 2.50", 0},
    {31457279u, 419430400u, 0x1.ep+2f, " 7.50", 2},
    {31457277u, 419430400u, 0x1.dffffcp+2f, " 7.50", 1},
    {25559039u, 26214400u, 0x1.86p+6f, "97.50", 20},
    {25559037u, 26214400u, 0x1.85fffcp+6f, "97.50", 19},
    // grandtotal ÷ 100 inexact, the exact share halfway between two floats:
    // the 64-bit quotient lands on the halfway point and goes to even ...
    {835843u, 1048576u, 0x1.3ed94cp+6f, "79.71", 16},
    {845921u, 4194304u, 0x1.42b178p+4f, "20.17", 4},
    {763279u, 4194304u, 0x1.232af8p+4f, "18.20", 4},
    // ... or just above it and goes up, where one rounding of the exact
    // share would go down to the even float ...
    {16182465u, 109051904u, 0x1.dadafep+3f, "14.84", 3},
    {16283709u, 218103808u, 0x1.ddd38ap+2f, " 7.47", 1},
    {15701049u, 218103808u, 0x1.ccba96p+2f, " 7.20", 1},
    // ... or just below it and goes down, where one rounding would go up.
    {11533689u, 18874368u, 0x1.e8dc88p+5f, "61.11", 12},
    {9962253u, 18874368u, 0x1.a6415cp+5f, "52.78", 11},
    {10891683u, 75497472u, 0x1.cda652p+3f, "14.43", 3},
    // A 53-bit double in place of the 64-bit significand stores the next
    // float up.
    {2139975721u, 4070941287u, 0x1.a4896ap+5f, "52.57", 11},
    {443553718u, 2800294187u, 0x1.fadd82p+3f, "15.84", 3},
    // Grand totals near 2^32.
    {1u, 4294967295u, 0x1.9p-26f, " 0.00", 0},
    {2u, 4294967295u, 0x1.9p-25f, " 0.00", 0},
    {2147483647u, 4294967295u, 0x1.9p+5f, "50.00", 10},
    {2147483648u, 4294967295u, 0x1.9p+5f, "50.00", 10},
    {107374182u, 4294967295u, 0x1.4p+1f, " 2.50", 1},
    {107374183u, 4294967295u, 0x1.4p+1f, " 2.50", 1},
    {4187593112u, 4294967295u, 0x1.86p+6f, "97.50", 20},
    {4187593113u, 4294967295u, 0x1.86p+6f, "97.50", 20},
    {4294967294u, 4294967295u, 0x1.9p+6f, "100.00", 20},
    {4294967295u, 4294967295u, 0x1.9p+6f, "100.00", 20},
    {1u, 4294967294u, 0x1.9p-26f, " 0.00", 0},
    {4294967294u, 4294967294u, 0x1.9p+6f, "100.00", 20},
    {4294967295u, 4294967294u, 0x1.9p+6f, "100.00", 20},
    {1u, 4294967275u, 0x1.9p-26f, " 0.00", 0},
    {4294967275u, 4294967275u, 0x1.9p+6f, "100.00", 20},
    // 4294967200 ÷ 100 is exact: the floats on either side of 2.5 and 97.5.
    {107374174u, 4294967200u, 0x1.3ffffep+1f, " 2.50", 0},
    {107374175u, 4294967200u, 0x1.4p+1f, " 2.50", 1},
    {107374179u, 4294967200u, 0x1.4p+1f, " 2.50", 1},
    {107374180u, 4294967200u, 0x1.4p+1f, " 2.50", 1},
    {4187592856u, 4294967200u, 0x1.85fffep+6f, "97.50", 19},
    {4187592857u, 4294967200u, 0x1.86p+6f, "97.50", 20},
    {4294967200u, 4294967200u, 0x1.9p+6f, "100.00", 20},
    // bytes = grandtotal, whether grandtotal ÷ 100 is exact or not.
    {1u, 1u, 0x1.9p+6f, "100.00", 20},
    {3u, 3u, 0x1.9p+6f, "100.00", 20},
    {7u, 7u, 0x1.9p+6f, "100.00", 20},
    {99999u, 99999u, 0x1.9p+6f, "100.00", 20},
    {12345679u, 12345679u, 0x1.9p+6f, "100.00", 20},
    {1000000007u, 1000000007u, 0x1.9p+6f, "100.00", 20},
    {2147483647u, 2147483647u, 0x1.9p+6f, "100.00", 20},
    // One byte.
    {1u, 3u, 0x1.0aaaaap+5f, "33.33", 7},
    {1u, 100u, 0x1p+0f, " 1.00", 0},
    {1u, 1000000007u, 0x1.ad7f2ap-24f, " 0.00", 0},
    {1u, 2147483648u, 0x1.9p-25f, " 0.00", 0},
    {2u, 3u, 0x1.0aaaaap+6f, "66.67", 13},
    // Bar steps reached through an inexact grandtotal ÷ 100.
    {1u, 40u, 0x1.4p+1f, " 2.50", 1},
    {39u, 40u, 0x1.86p+6f, "97.50", 20},
    {3u, 120u, 0x1.4p+1f, " 2.50", 1},
    {117u, 120u, 0x1.86p+6f, "97.50", 20},
    // Bytes past grandtotal, which no tally gives: the share as computed.
    {4294967295u, 1u, 0x1.9p+38f, "429496729600.00", 20},
    {18446744073709551615u, 1u, 0x1.9p+70f, "1844674407370955161600.00", 20},
    // Grand totals past 2^32: nothing wraps.
    {1u, 4294967296u, 0x1.9p-26f, " 0.00", 0},
    {4294967296u, 4294967296u, 0x1.9p+6f, "100.00", 20},
    {4294967297u, 4294967297u, 0x1.9p+6f, "100.00", 20},
    {4294967296u, 4294967297u, 0x1.9p+6f, "100.00", 20},
    {1u, 4294967297u, 0x1.9p-26f, " 0.00", 0},
    {4294967297u, 8589934592u, 0x1.9p+5f, "50.00", 10},
    {5000000000u, 6000000000u, 0x1.4d5556p+6f, "83.33", 17},
    {1000000000u, 6000000000u, 0x1.0aaaaap+4f, "16.67", 3},
    {4700000000u, 4700000000u, 0x1.9p+6f, "100.00", 20},
    // ... near 2^40 ...
    {1u, 1099511627776u, 0x1.9p-34f, " 0.00", 0},
    {1099511627776u, 1099511627776u, 0x1.9p+6f, "100.00", 20},
    {1099511627775u, 1099511627777u, 0x1.9p+6f, "100.00", 20},
    {549755813888u, 1099511627777u, 0x1.9p+5f, "50.00", 10},
    {1310755789589u, 1645364574466u, 0x1.3ea77ap+6f, "79.66", 16},
    {295809906966u, 1423558860823u, 0x1.4c7942p+4f, "20.78", 4},
    // ... near 2^53, where a double no longer holds every total ...
    {9007199254740993u, 9007199254740993u, 0x1.9p+6f, "100.00", 20},
    {1u, 9007199254740993u, 0x1.9p-47f, " 0.00", 0},
    {4503599627370496u, 9007199254740993u, 0x1.9p+5f, "50.00", 10},
    {7554820964544262u, 15347316800903728u, 0x1.89ce3p+5f, "49.23", 10},
    {4962745083934897u, 12907757577393157u, 0x1.339508p+5f, "38.45", 8},
    {8374503090337388u, 13059659380339451u, 0x1.007ffap+6f, "64.12", 13},
    {3362871955336069u, 15152226133667786u, 0x1.631a46p+4f, "22.19", 4},
    // ... and near 2^63 and 2^64.
    {9223372036854775808u, 9223372036854775808u, 0x1.9p+6f, "100.00", 20},
    {9223372036854775807u, 9223372036854775808u, 0x1.9p+6f, "100.00", 20},
    {1u, 9223372036854775808u, 0x1.9p-57f, " 0.00", 0},
    {9223372036854775809u, 18446744073709551615u, 0x1.9p+5f, "50.00", 10},
    {18446744073709551615u, 18446744073709551615u, 0x1.9p+6f, "100.00", 20},
    {1u, 18446744073709551615u, 0x1.9p-58f, " 0.00", 0},
    {18446744073709551614u, 18446744073709551615u, 0x1.9p+6f, "100.00", 20},
    {9851637379563272360u, 15414622750126497371u, 0x1.ff49b4p+5f, "63.91", 13},
    {6732804210346505064u, 12935092675346699379u, 0x1.a067ccp+5f, "52.05", 10},
    {7778532364548081137u, 12097617131345617237u, 0x1.013136p+6f, "64.30", 13},
    {4011819956385088813u, 14515570516096275910u, 0x1.ba356ep+4f, "27.64", 6},
    // 64-bit totals whose share lies exactly halfway between two floats.
    {2199023386624u, 6871947673600u, 0x1p+5f, "32.00", 6},
    {2199023648768u, 6871947673600u, 0x1.000004p+5f, "32.00", 6},
    {4398046380032u, 6871947673600u, 0x1p+6f, "64.00", 13},
    {2305843146652647424u, 7205759403792793600u, 0x1p+5f, "32.00", 6},
    {2305843421530554368u, 7205759403792793600u, 0x1.000004p+5f, "32.00", 6},
    {4611685880988434432u, 7205759403792793600u, 0x1p+6f, "64.00", 13},
    {10857487512700121088u, 17568301825772224512u, 0x1.ee69ap+5f, "61.80", 12},
    {7752604827795197952u, 17558207243877351424u, 0x1.613adcp+5f, "44.15", 9},
    {7887134371949654016u, 12629754141690822656u, 0x1.f39738p+5f, "62.45", 12},
};

std::string pairname(std::uint64_t bytes, std::uint64_t grandtotal) {
  return std::to_string(bytes) + " of " + std::to_string(grandtotal);
}

TEST(percentage, hardCasesStoreTheWrittenFloat) {
  for (const hardcase& c : hardcases) {
    SCOPED_TRACE(pairname(c.bytes, c.grandtotal));
    float share = percentage(c.bytes, c.grandtotal);
    EXPECT_EQ(bitsof(share), bitsof(c.stored)) << std::hexfloat << share << " want " << c.stored;
    EXPECT_EQ(bitsof(expectedpercentage(c.bytes, c.grandtotal)), bitsof(c.stored)) << "oracle";
    EXPECT_EQ(printed(share), c.text);
    EXPECT_EQ(expectedprint(c.stored), c.text) << "oracle";
    EXPECT_EQ(barlength(share), c.bar);
    EXPECT_EQ(expectedbar(c.stored), c.bar) << "oracle";
  }
}

TEST(percentage, hardCasesAsTheExtendedFormatGivesThem) {
#if LDBL_MANT_DIG == 64
  for (const hardcase& c : hardcases) {
    SCOPED_TRACE(pairname(c.bytes, c.grandtotal));
    float hardware = hardwarepercentage(c.bytes, c.grandtotal);
    EXPECT_EQ(bitsof(hardware), bitsof(c.stored)) << std::hexfloat << hardware;
    EXPECT_EQ(hardwarebar(hardware), c.bar);
  }
#else
  GTEST_SKIP() << "this build has no 64-bit extended format to compare with";
#endif
}

// Deterministic pairs across the whole 32-bit range, each checked on share,
// print and bar against the hand-worked figures.
std::vector<std::pair<std::uint32_t, std::uint32_t>> samplepairs() {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  const std::uint32_t most = 4294967295u;
  for (std::uint32_t total = 1; total <= 100; ++total) {
    for (std::uint32_t bytes :
         {0u, 1u, total / 3, total / 2, total - 1, total, total + 1, 7u * total, most / 2, most}) {
      pairs.emplace_back(bytes, total);
    }
  }
  for (int k = 0; k < 32; ++k) {
    std::uint32_t total = std::uint32_t{1} << k;
    for (int j = 0; j < 32; j += 3) {
      std::uint32_t power = std::uint32_t{1} << j;
      pairs.emplace_back(power, total);
      pairs.emplace_back(power - 1, total);
      pairs.emplace_back(power, total - 1 == 0 ? 1 : total - 1);
    }
    pairs.emplace_back(most, total);
    pairs.emplace_back(total, most);
  }
  for (std::uint32_t total : {most, most - 1, 100000u, 99999u, 1000000007u, 2147483648u}) {
    for (std::uint32_t bytes : {1u, 2u, total / 20000, total / 20000 + 1, total / 40,
                                total / 40 + 1, total / 8 * 3, total / 2, total - 1, total}) {
      pairs.emplace_back(bytes, total);
    }
  }
  // xorshift64: the same sequence on every build.
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 3000; ++i) {
    std::uint64_t word = next();
    std::uint32_t total = static_cast<std::uint32_t>(word >> 32);
    std::uint32_t bytes = static_cast<std::uint32_t>(word);
    // Mostly shares of at most 100%, also small totals and wrapped sums.
    if (i % 3 == 1) total >>= (next() % 32);
    if (total == 0) total = 1;
    if (i % 5 != 0) bytes = static_cast<std::uint32_t>(bytes % (std::uint64_t{total} + 1));
    if (i % 7 == 3) bytes >>= (next() % 32);
    pairs.emplace_back(bytes, total);
  }
  return pairs;
}

// Deterministic pairs across the 64-bit range: totals of every width from
// 33 to 64 bits, the widths around 2^32, 2^40, 2^53 and 2^63 most.
std::vector<std::pair<std::uint64_t, std::uint64_t>> samplepairs64() {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
  const std::uint64_t most = ~std::uint64_t{0};
  for (int k = 32; k < 64; ++k) {
    std::uint64_t total = std::uint64_t{1} << k;
    for (int j = 0; j <= k; j += 5) {
      std::uint64_t power = std::uint64_t{1} << j;
      pairs.emplace_back(power, total);
      pairs.emplace_back(power - 1 == 0 ? 1 : power - 1, total + 1);
      pairs.emplace_back(power + 1, total - 1);
    }
    pairs.emplace_back(total, total);
    pairs.emplace_back(total - 1, total + 1);
  }
  const std::uint64_t totals[] = {most, most - 1, std::uint64_t{1} << 53 | 1, 4700000000u,
                                 100000000000000u, 99999999999999999u};
  for (std::uint64_t total : totals) {
    for (std::uint64_t bytes : {std::uint64_t{1}, total / 20000, total / 20000 + 1, total / 40,
                                total / 40 + 1, total / 8 * 3, total / 2, total - 1, total}) {
      pairs.emplace_back(bytes, total);
    }
  }
  // xorshift64: the same sequence on every build.
  std::uint64_t state = 0xBB67AE8584CAA73BULL;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  const int widths[] = {33, 34, 40, 41, 52, 53, 54, 62, 63, 64};
  for (int i = 0; i < 3000; ++i) {
    int width = i % 2 == 0 ? widths[i / 2 % 10] : 33 + static_cast<int>(next() % 32);
    std::uint64_t total = next() >> (64 - width) | std::uint64_t{1} << (width - 1);
    std::uint64_t bytes = next() % total + 1;
    if (i % 7 == 3) bytes >>= (next() % 64);
    if (bytes == 0) bytes = 1;
    pairs.emplace_back(bytes, total);
  }
  return pairs;
}

// Each pair's share against the hand-worked figures, its print and bar too.
template <typename pairlist>
int countdifferences(const pairlist& pairs) {
  int failures = 0;
  for (auto [bytes, total] : pairs) {
    float expected = expectedpercentage(bytes, total);
    float share = percentage(bytes, total);
    bool same = bitsof(share) == bitsof(expected) && printed(expected) == expectedprint(expected) &&
                barlength(expected) == expectedbar(expected);
    if (!same && ++failures <= 10) {
      ADD_FAILURE() << bytes << " of " << total << ": share " << share << " want " << expected
                    << ", printed \"" << printed(expected) << "\" want \""
                    << expectedprint(expected) << "\", bar " << barlength(expected) << " want "
                    << expectedbar(expected);
    }
  }
  return failures;
}

TEST(percentage, pairsAcrossTheRangeMatchExactArithmetic) {
  auto pairs = samplepairs();
  ASSERT_GT(pairs.size(), 3000u);
  EXPECT_EQ(countdifferences(pairs), 0);
}

TEST(percentage, pairsAcrossTheSixtyFourBitRangeMatchExactArithmetic) {
  auto pairs = samplepairs64();
  ASSERT_GT(pairs.size(), 3000u);
  EXPECT_EQ(countdifferences(pairs), 0);
}

// The print of a stored float: its exact binary value to the hundredth, an
// exact half to even, five columns or wider.
struct printcase {
  float value;
  const char* text;
};

TEST(appendpercent, printsTheExactValueToTheHundredth) {
  const printcase cases[] = {
      {0.0f, " 0.00"},
      {0.125f, " 0.12"},  // exact halves go to the even digit
      {0.375f, " 0.38"},
      {0.625f, " 0.62"},
      {0.875f, " 0.88"},
      {1.125f, " 1.12"},
      {6.08f, " 6.08"},
      {17.0f, "17.00"},
      {100.0f, "100.00"},
      {0.004f, " 0.00"},
      {0.005f, " 0.00"},         // stored just below 0.005
      {0.0050000004f, " 0.01"},  // the next float, just above
      {0.015f, " 0.01"},         // 0.0149999997
      {1.005f, " 1.00"},         // 1.0049999952
      {2.675f, " 2.67"},         // 2.6749999523
      {9.995f, " 9.99"},         // 9.9949998856
      {99.995f, "100.00"},       // 99.9950027466
      {0x1p-149f, " 0.00"},      // the smallest float
      {429496729600.0f, "429496729600.00"},
      {FLT_MAX, "340282346638528859811704183484516925440.00"},
      {-0.0f, "-0.00"},
      {-0.125f, "-0.12"},
      {-17.0f, "-17.00"},
      {std::numeric_limits<float>::infinity(), "  inf"},
      {std::numeric_limits<float>::quiet_NaN(), "  nan"},
  };
  for (const printcase& c : cases) {
    EXPECT_EQ(printed(c.value), c.text) << "for " << c.value;
    if (!std::signbit(c.value) && c.value < 0x1p80f) {
      EXPECT_EQ(expectedprint(c.value), c.text) << "oracle for " << c.value;
    }
  }
}

TEST(appendpercent, appendsAfterWhatIsThere) {
  std::string out = "P~";
  appendpercent(out, 17.0f);
  appendpercent(out, 0.5f);
  EXPECT_EQ(out, "P~17.00 0.50");
}

struct barcase {
  float value;
  std::uint32_t bar;
};

TEST(barlength, thresholdsFallOnOddMultiplesOfTwoAndAHalf) {
  const barcase cases[] = {
      {0.0f, 0},
      {2.4999998f, 0},  // the largest float below 2.5
      {2.5f, 1},
      {std::nextafter(7.5f, 0.0f), 1},
      {7.5f, 2},
      {12.5f, 3},
      {17.0f, 3},
      {std::nextafter(97.5f, 0.0f), 19},
      {97.5f, 20},
      {100.0f, 20},
      // shares past 100% after wrapped sums
      {100.1f, 20},
      {102.5f, 20},
      {200.0f, 20},
      {429496729600.0f, 20},
      {FLT_MAX, 20},
      {std::numeric_limits<float>::infinity(), 20},
  };
  for (const barcase& c : cases) {
    EXPECT_EQ(barlength(c.value), c.bar) << "for " << c.value;
    if (std::isfinite(c.value)) {
      EXPECT_EQ(expectedbar(c.value), c.bar) << "oracle for " << c.value;
    }
  }
  EXPECT_EQ(bitsof(2.4999998f), bitsof(std::nextafter(2.5f, 0.0f)));
}

TEST(barlength, everyStepAndItsNeighboursMatchExactArithmetic) {
  for (int k = 0; k <= 21; ++k) {
    float step = 5.0f * static_cast<float>(k) + 2.5f;
    float value = step;
    for (int i = 0; i < 8; ++i) value = std::nextafter(value, 0.0f);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(barlength(value), expectedbar(value)) << "for " << value;
      value = std::nextafter(value, FLT_MAX);
    }
    std::uint32_t below = k < 20 ? static_cast<std::uint32_t>(k) : 20;
    std::uint32_t from = k + 1 < 20 ? static_cast<std::uint32_t>(k + 1) : 20;
    EXPECT_EQ(barlength(std::nextafter(step, 0.0f)), below) << "below " << step;
    EXPECT_EQ(barlength(step), from) << "at " << step;
  }
}

}  // namespace
