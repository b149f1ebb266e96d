#pragma once
// The standard output stream, which only the usage and version texts use:
// a run itself never writes there.

#include <string_view>

/// Writes all of text to the standard output stream. Returns false when it
/// cannot be written whole (no such handle, a closed pipe, a full disk).
bool writestandardoutput(std::string_view text);
