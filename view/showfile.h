#pragma once
// A file read onto a display, piece by piece.

#include <string>

#include "platform/files.h"
#include "view/display.h"

/// Shows the file at path in files on shown, read until its end, a Ctrl-Z
/// or the rows kept are full, whichever comes first. Returns true, or false
/// with error set to the system's text when the file cannot be opened
/// (missing, refused, not a regular file) or a read fails.
bool showfile(filesystem& files, const std::string& path, display& shown, std::string& error);
