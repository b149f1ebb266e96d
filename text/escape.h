#pragma once
// Bytes shown as text that no byte of them can act on: \xNN for a byte
// that must not reach a terminal or a page as it is, and the UTF-8
// sequences that may. The quoting of names in messages, boardview's page
// and the option errors all escape with these.

#include <cstddef>
#include <string>
#include <string_view>

/// Appends byte as \xNN: a backslash, 'x' and two lower-case hex digits.
void appendhexescape(std::string& out, unsigned char byte);

/// The length of the well-formed UTF-8 sequence that starts at text[at], or
/// 0 when none does there (an ASCII byte, a lone byte, an overlong form, a
/// surrogate, a value past U+10FFFF, a sequence cut short).
std::size_t utf8length(std::string_view text, std::size_t at);

/// Whether text[at] starts the UTF-8 form of a C1 control (C2 80 to C2 9F),
/// which a terminal may take as a command (CSI, OSC).
bool utf8control(std::string_view text, std::size_t at);

/// text with every byte below 32 and 127 as \xNN; every other byte as it is.
std::string escapecontrols(std::string_view text);

/// text with every byte from 0x80 that is not part of a UTF-8 character,
/// and both bytes of a C1 control's UTF-8 form, as \xNN; ASCII and every
/// other UTF-8 character as they are. The result is UTF-8.
std::string escapenonutf8(std::string_view text);
