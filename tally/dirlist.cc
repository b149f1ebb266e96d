#include "tally/dirlist.h"

#include <map>

#include "text/dospath.h"
#include "text/textfile.h"

namespace {

// Directory handles already opened while loading, so that many prefixes
// in one directory share one handle and a long dlpath file does not run
// out of file handles.
using openeddirs = std::map<std::string, int>;

// Directories beyond this many are asked about by their whole path: a
// dlpath file of thousands of directories must still leave the run the
// handles for its log and its bulletins under the usual limit of 1024.
constexpr std::size_t mostdirhandles = 256;

direntry splitprefix(filesystem& files, std::string prefix, openeddirs& opened) {
  direntry entry;
  entry.prefix = std::move(prefix);
  entry.stem = entry.prefix;
  if (entry.prefix.find('\0') != std::string::npos) {
    entry.usable = false;  // no file name on this host can hold a NUL
    return entry;
  }
  std::size_t slash = entry.prefix.rfind('/');
  if (slash == std::string::npos) return entry;
  std::string directory = entry.prefix.substr(0, slash + 1);
  auto known = opened.find(directory);
  int handle = -1;
  if (known != opened.end()) {
    handle = known->second;
  } else if (opened.size() < mostdirhandles) {
    handle = files.opendirectory(directory);
    opened.emplace(directory, handle);
  }
  // A directory that does not open now is still asked about by its whole
  // path on every look-up, as though it had no handle.
  if (handle >= 0) {
    entry.dirhandle = handle;
    entry.stem = entry.prefix.substr(slash + 1);
  }
  return entry;
}

}  // namespace

direntry makedirentry(filesystem& files, std::string prefix) {
  openeddirs opened;
  return splitprefix(files, std::move(prefix), opened);
}

dirliststatus loaddirlist(dirlist& list, filesystem& files, const std::string& path) {
  textfile file;
  if (!opentextfile(file, files, path)) return dirliststatus::cannotopen;
  list.entries.clear();
  openeddirs opened;
  linestatus status;
  while ((status = readtextline(file)) == linestatus::line) {
    std::string prefix(withoutlineend(textline(file)));
    dospath(prefix);
    list.entries.push_back(splitprefix(files, std::move(prefix), opened));
  }
  closetextfile(file);
  return status == linestatus::error ? dirliststatus::readerror : dirliststatus::loaded;
}
