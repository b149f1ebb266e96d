#pragma once
// A user's share of all bytes, as a bulletin row shows it: the percentage,
// its printed form and the bar length. These must come out the same on every
// build, to the bit.

#include <cstdint>
#include <string>

/// bytes ÷ (grandtotal ÷ 100), both divisions rounded to a 64-bit
/// significand, the quotient rounded to a 32-bit float; 0 when grandtotal
/// is 0.
float percentage(std::uint64_t bytes, std::uint64_t grandtotal);

/// Appends the percentage as "%5.2f" does: the float's exact value to the
/// nearest hundredth, an exact half to the even digit, right-justified in
/// five columns and wider where it needs more (" 0.12", "17.00", "100.00").
void appendpercent(std::string& out, float percent);

/// The bar: percent × (the double nearest 0.2) + 0.5 with a 64-bit
/// significand, truncated, and never more than 20 blocks.
std::uint32_t barlength(float percent);
