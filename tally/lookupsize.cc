#include "tally/lookupsize.h"

lookupstatus lookupsize(const dirlist& list, filesystem& files, std::string_view name,
                        std::string& path, std::uint64_t& length, lookupfailure& failure) {
  length = 0;
  // Lengths come only from inside the listed directories: a name that could
  // climb out of them, or that no file can have, is never looked up.
  if (name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos) {
    return lookupstatus::answered;
  }
  for (const direntry& entry : list.entries) {
    if (!entry.usable) continue;
    path.assign(entry.stem);
    path.append(name);
    std::uint64_t found = 0;
    std::string error;
    measured outcome = files.measureat(entry.dirhandle, path.c_str(), found, error);
    if (outcome == measured::absent) continue;
    if (outcome == measured::found) {
      length = found;
      return lookupstatus::answered;
    }
    failure.path = entry.prefix;
    failure.path.append(name);
    failure.error = std::move(error);
    return outcome == measured::exhausted ? lookupstatus::exhausted : lookupstatus::failed;
  }
  return lookupstatus::answered;
}
