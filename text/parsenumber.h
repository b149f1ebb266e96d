#pragma once
// The one conversion of decimal text to an unsigned 32-bit number, for the
// configuration's number lines and the parts of a transfer-log date.

#include <cstdint>
#include <string_view>

/// Skips blank, tab, LF, VT, FF and CR; a minus sign then gives 0; one plus
/// sign is passed over; then the decimal digits up to the first non-digit.
/// No digit gives 0; a value above 4294967295 gives 4294967295.
std::uint32_t parsenumber(std::string_view text);
