#pragma once
// Code page 437, the character set of a DOS screen, as Unicode.

#include <string_view>

/// The UTF-8 text of the glyph a DOS screen shows for byte: the graphic
/// characters of code page 437 for the control bytes (0x01 a smiling face),
/// a blank for 0x00 and a no-break space for 0xFF.
std::string_view glyphutf8(unsigned char byte);
