// Ten million seeded pairs of bytes and grand total below 2^32, ten million
// with 64-bit totals, and ten million floats for the bar, worked out by the
// integer arithmetic of the program and by the 64-bit extended format of the
// hardware, where the build has it: both must give the same bits. The sweep
// is split across threads; which thread takes a pair does not change the
// pair.
#include "bulletin/percent.h"
#include "bulletin/uint128.h"
#include "bulletin/x87percent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

#if LDBL_MANT_DIG == 64

constexpr std::uint64_t pairs = 10'000'000;
constexpr std::uint64_t widepairs = 10'000'000;
constexpr std::uint64_t floats = 10'000'000;
constexpr std::uint64_t seed = 0x6A09E667F3BCC908ULL;

// splitmix64: the draw for one index, the same on every build.
std::uint64_t draw(std::uint64_t index) {
  std::uint64_t z = seed + (index + 1) * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

struct pair {
  std::uint64_t bytes;
  std::uint64_t grandtotal;
};

std::uint32_t upto(std::uint64_t word, std::uint32_t most) {
  return static_cast<std::uint32_t>(word % (std::uint64_t{most} + 1));
}

using wide = wideunsigned;

// A pair whose exact share lies halfway between two floats, the hard case
// of both roundings: bytes × 100 ÷ grandtotal = n × 2^k with n odd and of
// 25 bits, and grandtotal = g × 2^m. Random pairs almost never are one.
pair halfwaypair(std::uint64_t a, std::uint64_t b) {
  int k = -18 - static_cast<int>(b % 7);
  int m = 2 - k + static_cast<int>((b >> 3) % static_cast<std::uint64_t>(31 - (2 - k)));
  std::uint64_t g = ((a >> 32) % (std::uint64_t{1} << (32 - m))) | 1;
  std::uint64_t need = g % 25 == 0 ? 1 : g % 5 == 0 ? 5 : 25;
  std::uint64_t n = ((a & 0xFFFFFF) | 0x1000000) / need * need;
  if (n % 2 == 0) n += need;
  if (n >= 0x2000000) n -= 2 * need;
  std::uint64_t grandtotal = g << m;
  wide scaled = wide{n} * grandtotal;
  wide divisor = wide{100} << -k;
  if (scaled % divisor != 0 || scaled / divisor > grandtotal) return pair{1, 3};
  return pair{static_cast<std::uint32_t>(scaled / divisor), static_cast<std::uint32_t>(grandtotal)};
}

// Mostly shares of at most 100%, over every size of grand total; also
// wrapped sums, grand totals near 2^32, exact hundredths and small counts.
pair pairat(std::uint64_t index) {
  std::uint64_t a = draw(2 * index);
  std::uint64_t b = draw(2 * index + 1);
  auto high = static_cast<std::uint32_t>(a >> 32);
  int shift = static_cast<int>(b & 31);
  pair p{0, 1};
  switch (index % 8) {
    case 0:
    case 1:
      p.grandtotal = high;
      p.bytes = upto(b >> 5, p.grandtotal);
      break;
    case 2:
      p.grandtotal = high >> shift;
      p.bytes = upto(b >> 5, p.grandtotal);
      break;
    case 3:
      p.grandtotal = high;
      p.bytes = static_cast<std::uint32_t>(b >> 32);
      break;
    case 4:
      p.grandtotal = 1 + static_cast<std::uint32_t>(a % 100000);
      p.bytes = upto(b >> 5, p.grandtotal);
      break;
    case 5:
      p.grandtotal = 4294967295u - static_cast<std::uint32_t>(a & 0xFFFF);
      p.bytes = upto(b >> 5, p.grandtotal);
      break;
    case 6:
      p.grandtotal = high;
      p.bytes = static_cast<std::uint32_t>(b >> 32) >> shift;
      break;
    default:
      if ((index / 8) % 2 == 0) {
        p.grandtotal = static_cast<std::uint32_t>(a % 42949673) * 100;
        p.bytes = upto(b >> 5, p.grandtotal);
      } else {
        p = halfwaypair(a, b);
      }
      break;
  }
  if (p.grandtotal == 0) p.grandtotal = 1;
  return p;
}

std::uint64_t upto64(std::uint64_t word, std::uint64_t most) {
  return most == ~std::uint64_t{0} ? word : word % (most + 1);
}

// A 64-bit total whose exact share lies halfway between two floats, as
// halfwaypair makes them: bytes × 100 ÷ grandtotal = n × 2^k with n odd and
// of 25 bits, grandtotal = g × 2^m.
pair widehalfwaypair(std::uint64_t a, std::uint64_t b) {
  int k = -18 - static_cast<int>(b % 7);
  int m = 2 - k + static_cast<int>((b >> 3) % static_cast<std::uint64_t>(62 - (2 - k)));
  std::uint64_t g = (a % (std::uint64_t{1} << (64 - m))) | 1;  // m is at most 61
  std::uint64_t need = g % 25 == 0 ? 1 : g % 5 == 0 ? 5 : 25;
  std::uint64_t n = (((b >> 16) & 0xFFFFFF) | 0x1000000) / need * need;
  if (n % 2 == 0) n += need;
  if (n >= 0x2000000) n -= 2 * need;
  std::uint64_t grandtotal = g << m;
  wide scaled = wide{n} * grandtotal;
  wide divisor = wide{100} << -k;
  if (scaled % divisor != 0 || scaled / divisor > grandtotal) return pair{1, 3};
  return pair{static_cast<std::uint64_t>(scaled / divisor), grandtotal};
}

// Grand totals from 2^32 to 2^64 - 1: of every width, and most around
// 2^32, 2^40, 2^53 and 2^63; shares of at most 100%, bytes = grandtotal,
// small bytes and exact halfway shares.
pair widepairat(std::uint64_t index) {
  std::uint64_t a = draw(~(2 * index));
  std::uint64_t b = draw(~(2 * index + 1));
  static constexpr int widths[] = {33, 40, 41, 53, 54, 63, 64};
  int width = static_cast<int>(b % 8) == 7 ? 33 + static_cast<int>((b >> 3) % 32)
                                           : widths[b % 8];
  std::uint64_t total = a >> (64 - width) | std::uint64_t{1} << (width - 1);
  pair p{0, total};
  switch (index % 6) {
    case 0:
    case 1:
    case 2: p.bytes = upto64(draw(index ^ 0x5555), total); break;
    case 3: p.bytes = upto64(draw(index ^ 0xAAAA), total) >> ((b >> 8) % 64); break;
    case 4: p.bytes = (b >> 8) % 3 == 0 ? total : total - (b >> 8) % 1000; break;
    default: p = widehalfwaypair(a, b); break;
  }
  return p;
}

// Positive floats up to 2^7 (every bar length and past it), and every float
// within 4096 steps of each bar step 2.5, 7.5, ... 102.5.
float floatat(std::uint64_t index) {
  constexpr std::uint64_t near = 22 * 8192;
  if (index < near) {
    float step = 5.0f * static_cast<float>(index / 8192) + 2.5f;
    auto bits = static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(step));
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits + static_cast<std::int64_t>(index % 8192) - 4096));
  }
  return std::bit_cast<float>(static_cast<std::uint32_t>(draw(~index) % 0x43000001u));
}

// Whether bytes × 100 ÷ grandtotal is exactly halfway between two floats.
bool ishalfway(pair p) {
  if (p.bytes == 0) return false;
  wide num = wide{p.bytes} * 100;
  wide den = p.grandtotal;
  while (num % 2 == 0 && num > 1) num /= 2;  // only the odd part decides
  while (den % 2 == 0) den /= 2;
  if (num % den != 0) return false;
  wide odd = num / den;
  return odd >= (wide{1} << 24) && odd < (wide{1} << 25);
}

struct tally {
  std::uint64_t sharediffs = 0;
  std::uint64_t widehalfway = 0;
  std::uint64_t bardiffs = 0;
  std::uint64_t floatdiffs = 0;
  std::uint64_t underhundred = 0;
  std::uint64_t halfway = 0;  // exact shares halfway between two floats
  std::string first;  // the first difference found, for the report
};

// One pair against the hardware: a difference is counted and the first
// kept for the report.
void comparepair(pair p, tally& out, char (&text)[160]) {
  float share = percentage(p.bytes, p.grandtotal);
  float hardware = hardwarepercentage(p.bytes, p.grandtotal);
  bool sameshare = std::bit_cast<std::uint32_t>(share) == std::bit_cast<std::uint32_t>(hardware);
  bool samebar = barlength(share) == hardwarebar(hardware);
  if (!sameshare) ++out.sharediffs;
  if (!samebar) ++out.bardiffs;
  if ((!sameshare || !samebar) && out.first.empty()) {
    std::snprintf(text, sizeof text, "%llu of %llu: %a bar %u, hardware %a bar %u",
                  static_cast<unsigned long long>(p.bytes),
                  static_cast<unsigned long long>(p.grandtotal), static_cast<double>(share),
                  barlength(share), static_cast<double>(hardware), hardwarebar(hardware));
    out.first = text;
  }
}

void sweep(std::uint64_t from, std::uint64_t to, tally& out) {
  char text[160];
  for (std::uint64_t i = from; i < to; ++i) {
    if (i < widepairs) {
      pair p = widepairat(i);
      if (ishalfway(p)) ++out.widehalfway;
      comparepair(p, out, text);
    }
    if (i < pairs) {
      pair p = pairat(i);
      if (p.bytes <= p.grandtotal) ++out.underhundred;
      if (ishalfway(p)) ++out.halfway;
      comparepair(p, out, text);
    }
    if (i < floats) {
      float f = floatat(i);
      if (barlength(f) != hardwarebar(f)) {
        ++out.floatdiffs;
        if (out.first.empty()) {
          std::snprintf(text, sizeof text, "bar of %a: %u, hardware %u", static_cast<double>(f),
                        barlength(f), hardwarebar(f));
          out.first = text;
        }
      }
    }
  }
}

TEST(percentsweep, tenMillionPairsAsTheExtendedFormatGivesThem) {
  std::uint64_t total = std::max({pairs, widepairs, floats});
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<tally> tallies(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back(sweep, total * t / threads, total * (t + 1) / threads,
                         std::ref(tallies[t]));
  }
  for (std::thread& worker : workers) worker.join();

  tally all;
  for (const tally& t : tallies) {
    all.sharediffs += t.sharediffs;
    all.bardiffs += t.bardiffs;
    all.floatdiffs += t.floatdiffs;
    all.underhundred += t.underhundred;
    all.halfway += t.halfway;
    all.widehalfway += t.widehalfway;
    if (all.first.empty()) all.first = t.first;
  }
  std::printf("%llu pairs (%llu of at most 100%%, %llu halfway between two floats) and "
              "%llu with 64-bit totals (%llu halfway): "
              "%llu shares and %llu bars differ; %llu floats: %llu bars differ\n",
              static_cast<unsigned long long>(pairs),
              static_cast<unsigned long long>(all.underhundred),
              static_cast<unsigned long long>(all.halfway),
              static_cast<unsigned long long>(widepairs),
              static_cast<unsigned long long>(all.widehalfway),
              static_cast<unsigned long long>(all.sharediffs),
              static_cast<unsigned long long>(all.bardiffs),
              static_cast<unsigned long long>(floats),
              static_cast<unsigned long long>(all.floatdiffs));
  EXPECT_EQ(all.sharediffs, 0u) << all.first;
  EXPECT_EQ(all.bardiffs, 0u) << all.first;
  EXPECT_EQ(all.floatdiffs, 0u) << all.first;
}

#else

TEST(percentsweep, tenMillionPairsAsTheExtendedFormatGivesThem) {
  GTEST_SKIP() << "this build has no 64-bit extended format to compare with";
}

#endif

}  // namespace
