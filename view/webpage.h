#pragma once
// The screen as a web page: one self-contained HTML5 file (UTF-8, inline
// CSS, no script, nothing fetched) that a browser shows as the caller's
// terminal does, cell for cell, in the PNG's palette.

#include <string>
#include <string_view>

#include "view/screen.h"

/// The page of the screen, titled with name (a file's name as given,
/// escaped as messages escape it, a C1 control or a byte that is not part
/// of UTF-8 also written as \xNN, then HTML-escaped). Its <pre> holds the
/// screen's rows as they stand, joined by LF: each row's cells up to the
/// last that is not blank on black, in spans of one colour pair; the
/// full and half blocks also painted as backgrounds, so block art meets
/// whatever font draws it.
std::string webpage(const screen& grid, std::string_view name);
