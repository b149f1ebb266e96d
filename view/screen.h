#pragma once
// The screen a caller's terminal shows for one file: a page 80 columns wide
// that grows downwards as the file writes further rows. The terminal and the
// PNG outputs both read it, so they cannot disagree.

#include <array>
#include <cstddef>
#include <vector>

inline constexpr int screenwidth = 80;
/// Rows kept of one file. A ranked list of 2000 users is far beyond what a
/// BBS shows its callers; the cap keeps a huge or binary file from growing
/// the screen without end, and its picture (16 pixels a row) at 640 × 32000
/// pixels, about 80 MB while it is drawn.
inline constexpr int screenrowlimit = 2000;

/// One character cell: the code page 437 byte shown there and its colours
/// in DOS palette numbers (foreground 0–15, background 0–7).
struct cell {
  unsigned char byte = ' ';
  unsigned char foreground = 7;
  unsigned char background = 0;
  bool operator==(const cell&) const = default;
};

using screenrow = std::array<cell, screenwidth>;

struct screen {
  /// The rows from the top down to the lowest one that anything was written
  /// to; rows never written are blank light grey on black.
  std::vector<screenrow> rows;
  /// The file wrote below row screenrowlimit: the rest was not kept.
  bool truncated = false;
};

/// The cell at row and column (both from 0, column below screenwidth), the
/// screen grown to hold it. Returns nullptr, and marks the screen truncated,
/// when row lies at or beyond screenrowlimit.
cell* cellat(screen& grid, int row, int column);

/// True when the cell shows nothing: a blank or NUL byte on black.
bool blankonblack(const cell& c);
