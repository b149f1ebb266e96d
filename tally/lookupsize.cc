#include "tally/lookupsize.h"

std::uint64_t lookupsize(const dirlist& list, filesystem& files, std::string_view name,
                         std::string& path) {
  // Lengths come only from inside the listed directories: a name that could
  // climb out of them, or that no file can have, is never looked up.
  if (name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos) return 0;
  for (const direntry& entry : list.entries) {
    if (!entry.usable) continue;
    path.assign(entry.stem);
    path.append(name);
    std::uint64_t length = 0;
    if (files.measureat(entry.dirhandle, path.c_str(), length)) {
      return length;
    }
  }
  return 0;
}
