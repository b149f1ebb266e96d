#pragma once
// The screen as a plain code page 437 ANSI stream, every display code
// already resolved: what the PNG renderer draws.

#include <string>

#include "view/screen.h"

/// The screen as CP437 bytes and SGR sequences, one row of the stream per
/// row of the screen and at least one row: each row's cells up to the last
/// that is not blank on black (the last row at least one cell), a colour
/// change written as SGR 0, 1 for a bright foreground, 3x and 4x; rows apart
/// by LF, except after a full row, which the renderer wraps by itself. It
/// ends in SGR 0 repeated, so its last 128 bytes are never taken for a
/// SAUCE record.
std::string ansistream(const screen& grid);
