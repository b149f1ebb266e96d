#pragma once
// The download directories of the dlpath file, in search order. Each prefix
// is split at its last '/' into a directory, opened once as a handle, and a
// name stem, so a look-up asks the kernel only about stem + file name.

#include <string>
#include <vector>

#include "platform/files.h"

struct direntry {
  std::string prefix;       // the line as written, '\' turned into '/'
  int dirhandle = workingdirhandle;  // the directory part, opened once
  std::string stem;         // what follows the last '/', joined to each name
  bool usable = true;       // false when no file can ever be found (a NUL)
};

struct dirlist {
  std::vector<direntry> entries;
};

enum class dirliststatus { loaded, cannotopen, readerror };

/// Reads the dlpath file at path into list. Returns cannotopen when it
/// cannot be opened, readerror when reading fails part way.
dirliststatus loaddirlist(dirlist& list, filesystem& files, const std::string& path);
/// Makes the entry for one prefix (already in '/' form).
direntry makedirentry(filesystem& files, std::string prefix);
