#pragma once
// The directory of a path as this host writes paths: on Windows both '\'
// and '/' end a directory, elsewhere '/' alone does.

#include <string>
#include <string_view>

/// path up to and with its last separator of this host; empty when it has
/// none (the file is in the working directory).
std::string directoryof(std::string_view path);
