#pragma once
// The ANSI control sequences (ESC '[' parameters final byte) that BBS
// terminals act on: colours (SGR, bold as bright), cursor up, down, forward,
// back and to a position, save and restore, erase in the screen and in the
// row. Any other final byte is consumed and ignored.

#include "view/display.h"

/// Parameters one sequence may carry; a sequence with more is ignored.
inline constexpr size_t sequenceparameterlimit = 16;
/// A larger parameter counts as this value.
inline constexpr int sequenceparametermaximum = 9999;

/// Acts on the control sequence whose parameters stand in shown.parameters
/// (-1 where one was left out) and whose final byte is final.
void runsequence(display& shown, char final);
