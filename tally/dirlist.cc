#include "tally/dirlist.h"

#include <algorithm>

#include "text/directoryof.h"
#include "text/dospath.h"
#include "text/textfile.h"

void closedirlist(dirlist& list) {
  list.opened.clear();
  for (direntry& entry : list.entries) {
    if (entry.dirhandle == workingdirhandle) continue;
    entry.dirhandle = workingdirhandle;
    entry.stem = entry.prefix;
  }
}

namespace {

// Whether a directory (empty: the working directory) is there to be
// searched, for one that keeps no handle: opened only to find out.
bool searchable(filesystem& files, const std::string& directory) {
  return openhelddirectory(files, directory.empty() ? "." : directory).held();
}

}  // namespace

void adddirentry(dirlist& list, filesystem& files, std::string prefix) {
  if (list.mosthandles == 0) list.mosthandles = std::max<std::size_t>(files.handlelimit() / 4, 1);
  direntry& entry = list.entries.emplace_back();
  entry.prefix = std::move(prefix);
  entry.stem = entry.prefix;
  std::string directory = directoryof(entry.prefix);
  if (directory.empty()) {
    // A dlpath file of many such prefixes asks about the directory once.
    if (list.workingdirfound < 0) list.workingdirfound = searchable(files, "") ? 1 : 0;
    entry.found = list.workingdirfound == 1;
  }
  if (entry.prefix.find('\0') != std::string::npos) {
    entry.usable = false;  // no file name on this host can hold a NUL
    // Whether the directory part is there is what the sysop is told.
    if (!directory.empty()) {
      entry.found = directory.find('\0') == std::string::npos && searchable(files, directory);
    }
    return;
  }
  if (directory.empty()) return;
  // Many prefixes in one directory share one handle.
  auto known = list.opened.find(directory);
  int handle = -1;
  if (known != list.opened.end()) {
    handle = known->second.get();
    entry.found = handle >= 0;
  } else if (list.opened.size() < list.mosthandles) {
    handle = list.opened.emplace(directory, openhelddirectory(files, directory)).first->second.get();
    entry.found = handle >= 0;
  } else {
    entry.found = searchable(files, directory);
  }
  // A directory that does not open now is still asked about by its whole
  // path on every look-up, as though it had no handle.
  if (handle >= 0) {
    entry.dirhandle = handle;
    entry.stem = entry.prefix.substr(directory.size());
  }
}

dirliststatus loaddirlist(dirlist& list, filesystem& files, const std::string& path) {
  textfile file;
  list.error.clear();
  if (!opentextfile(file, files, path)) {
    list.error = file.failure.error;
    return dirliststatus::cannotopen;
  }
  closedirlist(list);
  list.entries.clear();
  linestatus status;
  while ((status = readtextline(file)) == linestatus::line) {
    std::string prefix(withoutlineend(textline(file)).text());
    dospath(prefix);
    adddirentry(list, files, std::move(prefix));
  }
  if (status != linestatus::error) return dirliststatus::loaded;
  list.error = file.failure.error;
  return dirliststatus::readerror;
}

std::string directorypart(const direntry& entry) { return directoryof(entry.prefix); }
