#pragma once
// The DOS colours as ANSI numbers them. DOS numbers its eight colours
// blue-green-red, ANSI red-green-blue, so the one table swaps red and blue
// and is its own inverse.

/// The ANSI colour (30 + it is the foreground's SGR, 40 + it the
/// background's) of the DOS colour in the low three bits of dos.
constexpr int ansiofdos(int dos) {
  constexpr int swapped[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return swapped[dos & 7];
}
/// The DOS colour of the ANSI colour ansi (0 to 7).
constexpr int dosofansi(int ansi) { return ansiofdos(ansi); }
