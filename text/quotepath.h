#pragma once
// The row after an error message that says what was tried and why it
// failed: `  "C:/BBS/DOWNLOAD.TXT": No such file or directory`. The path is
// quoted so that what cannot be seen on a console (a trailing blank, a stray
// CR, a control byte) can be.

#include <string>
#include <string_view>

/// path in double quotes: a byte below 32, 127, '"' and '\' as \xNN (two
/// lower-case hex digits), every other byte as it is.
std::string quotepath(std::string_view path);
/// The detail row without its line end: two blanks, quotepath(path), ": "
/// and reason.
std::string detailrow(std::string_view path, std::string_view reason);
