#pragma once
// Bulletin rows as the tests expect them, put together piece by piece as the
// bulletin format lays them out and never by the writer's own code, so a
// test compares the writer against the format rather than against itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/styleline.h"

/// The bar's block and the end characters, by their place in a run of
/// equal bars.
inline constexpr unsigned char fullblock = 0xDB, darkshade = 0xB2, mediumshade = 0xB1,
                               lightshade = 0xB0;

/// The figures of one row as the bulletin shows them.
struct rowfigures {
  std::uint64_t rank;
  std::string_view name;
  std::uint64_t bytes;
  std::uint64_t count;
  std::string_view percent;  // as printed, e.g. " 6.08", "17.00" or "100.00"
  std::uint32_t bar;         // blocks before the end character
  unsigned char end;         // the end character
};

/// The bytes of one row written with style's tokens: rankstyle, the rank
/// right-justified in 3 columns (wider where it needs more), ". ",
/// namestyle, the name in exactly 19 columns (cut or filled with blanks),
/// " @POS:21@", the bytes and the count each in 10 columns between
/// framestyle "[" and framestyle "]" after their own style ("] @POS:32@"
/// after the bytes, "] " after the count), framestyle "[" pctstyle, the
/// percentage right-justified in 5 columns, framestyle "]", "@POS:60@",
/// barstyle and the blocks (only when the bar is not 0), barstyle and the
/// end character, CR LF. Every LF inside a token is written as CR LF.
std::string expectedrow(const rowfigures& row, const styleline& style = {});

/// The style tokens of a style line written as its words separated by
/// single blanks ("R N B C P G F X"); missing words are empty tokens.
styleline styletokens(std::string_view words);

/// n bar blocks (0xDB).
std::string blocks(std::size_t n);
