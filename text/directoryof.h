#pragma once
// The directory of a path as this host writes paths: on Windows both '\'
// and '/' end a directory, elsewhere '/' alone does.

#include <string>
#include <string_view>

/// path up to and with its last separator of this host; empty when it has
/// none (the file is in the working directory).
std::string directoryof(std::string_view path);
/// name inside the directory at directory: the two with this host's own
/// separator between them, or none more where directory ends in one (or
/// is empty: the working directory).
std::string joinpath(std::string_view directory, std::string_view name);
