#pragma once
// The distinct file names of a run, each held once and numbered in the
// order they were first added, so that what a run learns about a name can
// be kept by its number. Names are compared exactly, byte for byte: case,
// blanks and NULs included.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct nametable {
  std::string bytes;                  // every name end to end, in number order
  std::vector<std::size_t> ends;      // where each name ends in bytes
  std::vector<std::uint32_t> hashes;  // the low half of each name's hash
  std::vector<std::uint32_t> slots;   // open-addressing index: number + 1, 0 empty
};

/// What findname gives for a name the table does not hold.
inline constexpr std::uint32_t nonumber = ~std::uint32_t{0};

/// The number of name in table. A name not held yet is added with the next
/// number (0 for the first) and added is set to true; otherwise added is
/// set to false and the table is unchanged.
std::uint32_t addname(nametable& table, std::string_view name, bool& added);
/// The number of name, or nonumber when the table does not hold it.
std::uint32_t findname(const nametable& table, std::string_view name);
/// The name that has number (below namecount), as it was added.
std::string_view nameof(const nametable& table, std::uint32_t number);
/// How many names the table holds.
std::size_t namecount(const nametable& table);
