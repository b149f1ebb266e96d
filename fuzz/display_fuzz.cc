// A bulletin of arbitrary bytes shown by boardview's display, read whole
// and in pieces of arbitrary sizes: the two screens are the same, every
// cell holds a colour of the palette, the cursor stays on the page, no more
// rows are kept than the limit, and both outputs read every row.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "check.h"
#include "view/ansistream.h"
#include "view/display.h"
#include "view/screentext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  dialects codes;
  codes.xcodes = input.ConsumeBool();
  codes.pipecodes = input.ConsumeBool();
  std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, 64);
  std::string bytes = input.ConsumeRemainingBytesAsString();

  display whole;
  whole.codes = codes;
  showbytes(whole, bytes);
  endbytes(whole);

  display pieces;
  pieces.codes = codes;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    showbytes(pieces, std::string_view(bytes).substr(at, piece));
  }
  endbytes(pieces);

  fuzzcheck(whole.grid.rows == pieces.grid.rows, "pieces give the same screen");
  fuzzcheck(whole.grid.truncated == pieces.grid.truncated, "pieces cut the same rows");
  fuzzcheck(whole.grid.rows.size() <= static_cast<std::size_t>(screenrowlimit), "rows within the limit");
  fuzzcheck(whole.row >= 0 && whole.row <= screenrowlimit, "cursor row on the page");
  fuzzcheck(whole.column >= 0 && whole.column < screenwidth, "cursor column on the row");
  for (const screenrow& row : whole.grid.rows) {
    for (const cell& c : row) {
      fuzzcheck(c.foreground < 16 && c.background < 8, "colours of the palette");
    }
  }

  std::string plain = screentext(whole.grid, false);
  fuzzcheck(plain.find('\x1b') == std::string::npos, "plain text holds no escape");
  fuzzcheck(static_cast<std::size_t>(std::count(plain.begin(), plain.end(), '\n')) == whole.grid.rows.size(),
            "one text row per screen row");
  std::string stream = ansistream(whole.grid);
  fuzzcheck(stream.size() >= 128 && stream.ends_with("\x1b[0m\x1b[0m\x1b[0m\x1b[0m"), "the stream ends in resets");
  return 0;
}
