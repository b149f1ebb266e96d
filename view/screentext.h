#pragma once
// The screen for a terminal or a text file: UTF-8 rows, each ended by LF.

#include <string>

#include "view/screen.h"

/// The screen's rows as UTF-8 text, each ended by LF, with the blanks on
/// black at a row's end left out. With colour, each run of cells in one
/// colour pair starts with an SGR sequence for it (foreground 30–37 or 90–97
/// for the bright ones, background 40–47) and a row that has any ends with
/// SGR 0; without, the text holds no escape codes and no blank at a row's end.
std::string screentext(const screen& grid, bool colour);

/// The SGR sequence that sets a DOS foreground (0–15) and background (0–7).
std::string sgrofcell(int foreground, int background);
