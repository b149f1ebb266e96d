#pragma once
// The download directories of the dlpath file, in search order. Each prefix
// is split after its last separator ('/', and '\' on Windows) into a
// directory, opened once as a handle, and a name stem, so a look-up asks the
// system only about stem + file name.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"

struct direntry {
  std::string prefix;       // the line as written, in the host's path form
  int dirhandle = workingdirhandle;  // the directory part, opened once
  std::string stem;         // what follows the last separator, joined to each name
  bool usable = true;       // false when no file can ever be found (a NUL)
  bool found = true;        // false when the directory part (the working
                            // directory when there is none) is missing, not
                            // a directory, or may not be searched
};

/// The directory an entry's look-ups search, as the sysop wrote it: the
/// prefix up to and with its last separator ('/', and '\' on Windows);
/// empty for the working directory.
std::string directorypart(const direntry& entry);

/// The directory list owns the directory handles it opened, which close
/// themselves when it goes, so no path out of a run leaves one open.
struct dirlist {
  std::vector<direntry> entries;
  /// directory -> its handle (holding none: it did not open)
  std::map<std::string, directoryhandle> opened;
  /// The most directory handles kept: a quarter of the process's handle
  /// limit, so a long dlpath file leaves the run the handles for its log,
  /// its bulletins and its look-ups. Directories beyond it are asked about
  /// by their whole path. 0 until the first entry is added.
  std::size_t mosthandles = 0;
  /// Whether the working directory can be searched: -1 until an entry
  /// without a separator asks.
  int workingdirfound = -1;
  /// Why loaddirlist failed: the system's text.
  std::string error;
};

enum class dirliststatus { loaded, cannotopen, readerror };

/// Reads the dlpath file at path into list. Returns cannotopen when it
/// cannot be opened, readerror when reading fails part way, with
/// list.error saying why.
dirliststatus loaddirlist(dirlist& list, filesystem& files, const std::string& path);
/// Adds the entry for one prefix (already in the host's path form) at the
/// end of list.
void adddirentry(dirlist& list, filesystem& files, std::string prefix);
/// Closes every directory handle of list; its entries then ask by whole path.
void closedirlist(dirlist& list);
