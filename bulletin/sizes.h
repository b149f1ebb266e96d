#pragma once
// A byte figure as a size in powers of 1024, for the sysop who would
// rather read "4.7 GB" than 5046586573.

#include <cstdint>
#include <string>

/// How a row writes its byte figure: the exact number of bytes, or a size
/// in powers of 1024 ("4.7 GB").
enum class sizeform { bytes, human };

/// The size of bytes: below 1024 "N B", else one decimal and "KB", "MB",
/// "GB" or "TB" in the largest unit in which it is at least 1 (TB at
/// most), the exact value rounded half to even to the tenth; a size that
/// rounds to 1024.0 of a unit is 1.0 of the next ("1023 B", "1.0 KB",
/// "4.7 GB", "12.3 TB").
std::string sizetext(std::uint64_t bytes);

/// Appends the figure of bytes in form, right-justified in ten columns and
/// wider where it needs more.
void appendfigure(std::string& out, std::uint64_t bytes, sizeform form);
