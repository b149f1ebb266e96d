#pragma once
// The row after an error message that says what was tried and why it
// failed: `  "C:/BBS/DOWNLOAD.TXT": No such file or directory`. The path is
// quoted so that what cannot be seen on a console (a trailing blank, a stray
// CR, a control byte) can be, and so that no name can send the terminal a
// command.

#include <string>
#include <string_view>

/// path with every byte a terminal could take as a control, and the
/// quoting's own, as \xNN (two lower-case hex digits): a byte below 32,
/// 127 and '"'; on a POSIX host '\' and the C1 controls too (a lone byte
/// 0x80-0x9F outside a UTF-8 sequence, and both bytes of the UTF-8 forms
/// C2 80 ... C2 9F), which on Windows are the separator and code-page
/// letters and stay. Every other byte as it is.
std::string escapepath(std::string_view path);
/// escapepath(path) in double quotes.
std::string quotepath(std::string_view path);
/// The detail row without its line end: two blanks, quotepath(path), ": "
/// and reason.
std::string detailrow(std::string_view path, std::string_view reason);
