#pragma once
// The length of a transferred file, from the first download directory that
// holds it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "tally/dirlist.h"

/// How a look-up ended.
enum class lookupstatus {
  answered,   // the length is known (0 when no directory holds the name)
  exhausted,  // out of handles or memory: fewer look-ups at once may do it
  failed,     // a failure of the run (an I/O error): the run cannot go on
};

/// Why a look-up was not answered: the path as the run used it (the
/// dlpath prefix and the name) and the system's text.
struct lookupfailure {
  std::string path;
  std::string error;
};

/// Looks name up in dirlist order: length is that of the first regular
/// file prefix + name leads to, 0 when none does or when the name holds
/// '/', '\', ':' or NUL. A failure that belongs to the run (out
/// of handles or memory, an I/O error) is never taken for a missing file:
/// the look-up stops there with failure set. path is scratch space kept
/// between calls.
lookupstatus lookupsize(const dirlist& list, filesystem& files, std::string_view name,
                        std::string& path, std::uint64_t& length, lookupfailure& failure);
