#pragma once
// The row after an error message that says what was tried and why it
// failed: `  "C:/BBS/DOWNLOAD.TXT": No such file or directory`. The path is
// quoted so that what cannot be seen on a console (a trailing blank, a stray
// CR, a control byte) can be.

#include <string>
#include <string_view>

/// path with a byte below 32, 127, '"' and (but on Windows, where it is the
/// separator) '\' as \xNN (two lower-case hex digits), every other byte as
/// it is, so no name can send escape codes to the terminal.
std::string escapepath(std::string_view path);
/// escapepath(path) in double quotes.
std::string quotepath(std::string_view path);
/// The detail row without its line end: two blanks, quotepath(path), ": "
/// and reason.
std::string detailrow(std::string_view path, std::string_view reason);
