#pragma once
// The DOS colours as ANSI numbers them, and the SGR numbers that show
// them. DOS numbers its eight colours blue-green-red, ANSI red-green-blue,
// so the one table swaps red and blue and is its own inverse.

/// The ANSI colour (30 + it is the foreground's SGR, 40 + it the
/// background's) of the DOS colour in the low three bits of dos.
constexpr int ansiofdos(int dos) {
  constexpr int swapped[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return swapped[dos & 7];
}
/// The DOS colour of the ANSI colour ansi (0 to 7).
constexpr int dosofansi(int ansi) { return ansiofdos(ansi); }
/// The SGR number that shows the DOS colour dos (0 to 15) as the
/// foreground: 30 to 37 for the eight dark colours, 90 to 97 for the bright.
constexpr int foregroundsgr(int dos) { return (dos < 8 ? 30 : 90) + ansiofdos(dos); }
/// The SGR number that shows the DOS colour dos (0 to 7) as the background.
constexpr int backgroundsgr(int dos) { return 40 + ansiofdos(dos); }
