// One bulletin row from an arbitrary name, tokens and figures, against the
// row built from the formats the bulletin is defined by, and its invariants:
// the length is the sum of the pieces, the name takes exactly 19 columns,
// every LF has its CR, the percentage and the bar stay in bounds.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bulletin/percent.h"
#include "bulletin/row.h"
#include "check.h"

namespace {

// LF written as CR LF, every other byte as it is.
std::string dostext(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  fuzzcheck(length >= 0 && static_cast<std::size_t>(length) < sizeof text, "printed fits");
  return std::string(text, static_cast<std::size_t>(length));
}

std::uint32_t referencebar(float percent) {
  double p = percent;
  if (!(p > 0)) return 0;
  double bar = std::floor(p / 5.0 + 0.5);
  return bar >= 20 ? 20 : static_cast<std::uint32_t>(bar);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::uint64_t rank = input.ConsumeIntegral<std::uint64_t>();
  userrec user;
  user.bytes = input.ConsumeIntegral<std::uint64_t>();
  user.count = input.ConsumeIntegral<std::uint64_t>();
  std::uint64_t grandtotal = input.ConsumeIntegral<std::uint64_t>();
  std::uint32_t rawpercent = input.ConsumeIntegral<std::uint32_t>();
  bool anyfloat = input.ConsumeBool();
  unsigned endindex = input.ConsumeIntegralInRange<unsigned>(0, 3);
  styleline style;
  for (std::string* token : {&style.rankstyle, &style.namestyle, &style.bytesstyle,
                             &style.countstyle, &style.pctstyle, &style.barstyle,
                             &style.framestyle, &style.sparetoken}) {
    *token = input.ConsumeRandomLengthString(24);
  }
  user.name = input.ConsumeRemainingBytesAsString();

  // The share as the run works it out, or any float at all.
  float percent = anyfloat ? std::bit_cast<float>(rawpercent) : percentage(user.bytes, grandtotal);
  std::uint32_t bar = barlength(percent);
  fuzzcheck(bar <= 20, "the bar is at most 20 blocks");
  if (!anyfloat) {
    fuzzcheck(percent >= 0, "the share is not negative");
    if (user.bytes <= grandtotal) fuzzcheck(percent <= 100, "a share of the total is at most 100%");
    if (grandtotal == 0) fuzzcheck(percent == 0, "no total, no share");
  }
  fuzzcheck(bar == referencebar(percent), "the bar is the share / 5, rounded, capped at 20");

  std::string row;
  appendrow(row, rank, user, style, percent, bar, barchars[endindex]);

  // The pieces, from the formats of a row.
  std::string name = user.name.substr(0, 19);
  name.append(19 - name.size(), ' ');
  std::string pct = printed("%5.2f", static_cast<double>(percent));
  const std::string pieces[] = {
      style.rankstyle, printed("%3.1" PRIu64 ". ", rank),
      style.namestyle, name, " @POS:21@",
      style.framestyle, "[", style.bytesstyle, printed("%10.1" PRIu64, user.bytes),
      style.framestyle, "] @POS:32@",
      style.framestyle, "[", style.countstyle, printed("%10.1" PRIu64, user.count),
      style.framestyle, "] ",
      style.framestyle, "[", style.pctstyle, pct, style.framestyle, "]",
      "@POS:60@",
      bar ? style.barstyle + std::string(bar, '\xDB') : std::string(),
      style.barstyle, std::string(1, static_cast<char>(barchars[endindex])),
      "\n"};
  std::string expected;
  std::size_t length = 0;
  for (const std::string& piece : pieces) {
    expected += dostext(piece);
    length += piece.size() + static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
  }
  fuzzcheck(row.size() == length, "the row is as long as its pieces");
  fuzzcheck(row == expected, "the row is its pieces in order");

  // The invariants, on the row itself.
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\n') fuzzcheck(i > 0 && row[i - 1] == '\r', "every LF has its CR");
  }
  fuzzcheck(row.size() >= 2 && row.compare(row.size() - 2, 2, "\r\n") == 0, "the row ends in CR LF");
  std::size_t namestart = dostext(style.rankstyle).size() +
                          std::max<std::size_t>(3, std::to_string(rank).size()) + 2 +
                          dostext(style.namestyle).size();
  std::string namecolumns = dostext(name);
  fuzzcheck(row.compare(namestart, namecolumns.size(), namecolumns) == 0 &&
                row.compare(namestart + namecolumns.size(), 9, " @POS:21@") == 0,
            "the name takes exactly 19 columns");
  if (!anyfloat && user.bytes <= grandtotal) {
    fuzzcheck(pct.size() == 5 || pct == "100.00", "the percentage takes 5 columns, 100.00 six");
  }
  return 0;
}
