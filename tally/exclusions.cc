/*
 * Loads the excluded names through the name list reader, turning its outcome into a status and
 * dropping a partial list after a read error.
 */
#include "tally/exclusions.h"

#include "text/namelist.h"

exclusionstatus loadexclusions(exclusions& list, filesystem& files, const std::string& path) {
  list.names.clear();
  // A name listed twice is stored once.
  auto take = [&](std::string_view name) { list.names.emplace(name); };
  switch (readnamelist(files, path, take, list.error)) {
    case namelistresult::read: return exclusionstatus::loaded;
    case namelistresult::absent:
      list.error.clear();  // no file is no fault
      return exclusionstatus::absent;
    case namelistresult::cannotopen: return exclusionstatus::cannotopen;
    case namelistresult::readerror: break;
  }
  list.names.clear();  // nobody is left out on a guess
  return exclusionstatus::readerror;
}
