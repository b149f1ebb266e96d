#include "tally/dirlist.h"

#include "run/dospath.h"
#include "run/textfile.h"

direntry makedirentry(filesystem& files, std::string prefix) {
  direntry entry;
  entry.prefix = std::move(prefix);
  entry.stem = entry.prefix;
  if (entry.prefix.find('\0') != std::string::npos) {
    entry.usable = false;  // no file name on this host can hold a NUL
    return entry;
  }
  std::size_t slash = entry.prefix.rfind('/');
  if (slash == std::string::npos) return entry;
  int handle = files.opendirectory(entry.prefix.substr(0, slash + 1));
  // A directory that does not open now is still asked about by its whole
  // path on every look-up, as though it had no handle.
  if (handle >= 0) {
    entry.dirhandle = handle;
    entry.stem = entry.prefix.substr(slash + 1);
  }
  return entry;
}

dirliststatus loaddirlist(dirlist& list, filesystem& files, const std::string& path) {
  textfile file;
  if (!opentextfile(file, files, path)) return dirliststatus::cannotopen;
  list.entries.clear();
  linestatus status;
  while ((status = readtextline(file)) == linestatus::line) {
    std::string prefix(withoutlineend(textline(file)));
    dospath(prefix);
    list.entries.push_back(makedirentry(files, std::move(prefix)));
  }
  closetextfile(file);
  return status == linestatus::error ? dirliststatus::readerror : dirliststatus::loaded;
}
