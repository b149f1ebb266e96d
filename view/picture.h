#pragma once
// The screen as a PNG picture: the classic 8×16 VGA font and palette, 640
// pixels wide, 16 pixels per row of the screen. Drawn by libansilove where
// the build found it (picture.cc); a build without it has nopicture.cc.

#include <string>

#include "view/screen.h"

/// True when this build can draw pictures.
bool canpaint();

/// Draws the screen. Returns true with png set to the bytes of the PNG file,
/// or false with error set to why it could not be drawn.
bool paintpicture(const screen& grid, std::string& png, std::string& error);
