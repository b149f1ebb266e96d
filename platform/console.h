#pragma once
// The text console a run reports to. Two real forms exist (a terminal driven
// with control sequences, and plain rows on stderr when there is no terminal)
// and tests use a fake; the driver sees only this interface.

#include <cstdint>
#include <string_view>

/// DOS text-palette colours the run uses.
inline constexpr int consolecyan = 11;
inline constexpr int consolewhite = 15;

struct console {
  virtual ~console() = default;
  /// Sets the foreground colour (0 to 15) of later writes.
  virtual void setcolour(int colour) = 0;
  /// Writes text at the cursor: CR goes to column 1, LF one row down; no
  /// translation between the two.
  virtual void write(std::string_view text) = 0;
  /// Remembers the cell at the cursor as the line counter's cell.
  virtual void markcounter() = 0;
  /// Shows value at the counter cell in the current colour; later writes
  /// start after the number or the row's closing "]", whichever reaches
  /// further.
  virtual void showcounter(std::uint64_t value) = 0;
  /// Writes one message row to the standard error stream (LF is added).
  virtual void errorrow(std::string_view text) = 0;
  /// Brings the screen to its final state and restores the default colour.
  virtual void finish() = 0;
};
