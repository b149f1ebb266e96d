#pragma once
// The length of a transferred file, from the first download directory that
// holds it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "tally/dirlist.h"

/// The length of the first regular file that prefix + name leads to, in
/// dirlist order; 0 when none does, or when the name holds
/// '/', '\', ':' or NUL. path is scratch space kept between calls.
std::uint64_t lookupsize(const dirlist& list, filesystem& files, std::string_view name,
                         std::string& path);
