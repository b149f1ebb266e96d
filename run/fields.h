#pragma once
// Cutting a line into fields at a separator: a field is a longest run of
// other characters, so runs of separators act as one and no field is empty.

#include <cstddef>
#include <string_view>

/// The next field of text from position on, which moves past it; an empty
/// view when there is none left.
std::string_view nextfield(std::string_view text, std::size_t& position, char separator);
