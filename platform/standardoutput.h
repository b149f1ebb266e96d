#pragma once
// The standard output stream: the usage and version texts of every program
// and what boardview shows. A run itself never writes there.

#include <string>
#include <string_view>

/// Writes all of text to the standard output stream. Returns false when it
/// cannot be written whole (no such handle, a closed pipe, a full disk).
bool writestandardoutput(std::string_view text);

/// True when standard output is a terminal and TERM names one that takes
/// control sequences (set, not empty, not "dumb"); on Windows, when it is a
/// console that takes virtual-terminal sequences (which it is then set to).
bool outputisterminal();

/// Writes all of data to standard output (UTF-8; a Windows console is given
/// its characters whatever its code page). Returns true, or false with error
/// set to the system's text.
bool writeoutput(std::string_view data, std::string& error);
