#include "tally/dirlist.h"

#include <algorithm>

#include "text/dospath.h"
#include "text/textfile.h"

dirlist::~dirlist() { closedirlist(*this); }

void closedirlist(dirlist& list) {
  for (auto& [directory, handle] : list.opened) {
    if (handle >= 0 && list.files) list.files->closedirectory(handle);
  }
  list.opened.clear();
  for (direntry& entry : list.entries) {
    if (entry.dirhandle == workingdirhandle) continue;
    entry.dirhandle = workingdirhandle;
    entry.stem = entry.prefix;
  }
}

void adddirentry(dirlist& list, filesystem& files, std::string prefix) {
  list.files = &files;
  if (list.mosthandles == 0) list.mosthandles = std::max<std::size_t>(files.handlelimit() / 4, 1);
  direntry& entry = list.entries.emplace_back();
  entry.prefix = std::move(prefix);
  entry.stem = entry.prefix;
  if (entry.prefix.find('\0') != std::string::npos) {
    entry.usable = false;  // no file name on this host can hold a NUL
    return;
  }
  std::size_t slash = entry.prefix.rfind('/');
  if (slash == std::string::npos) return;
  // Many prefixes in one directory share one handle.
  std::string directory = entry.prefix.substr(0, slash + 1);
  auto known = list.opened.find(directory);
  int handle = -1;
  if (known != list.opened.end()) {
    handle = known->second;
  } else if (list.opened.size() < list.mosthandles) {
    handle = files.opendirectory(directory);
    list.opened.emplace(directory, handle);
  }
  // A directory that does not open now is still asked about by its whole
  // path on every look-up, as though it had no handle.
  if (handle >= 0) {
    entry.dirhandle = handle;
    entry.stem = entry.prefix.substr(slash + 1);
  }
}

dirliststatus loaddirlist(dirlist& list, filesystem& files, const std::string& path) {
  textfile file;
  if (!opentextfile(file, files, path)) return dirliststatus::cannotopen;
  closedirlist(list);
  list.entries.clear();
  linestatus status;
  while ((status = readtextline(file)) == linestatus::line) {
    std::string prefix(withoutlineend(textline(file)).text());
    dospath(prefix);
    adddirentry(list, files, std::move(prefix));
  }
  return status == linestatus::error ? dirliststatus::readerror : dirliststatus::loaded;
}
