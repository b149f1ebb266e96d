#include "tally/exclusions.h"

#include "text/textfile.h"

namespace {

// A name held in the list. No log line can name a user with no character,
// and a line of blanks is taken for a blank line left in by an editor.
void addname(exclusions& list, std::string& name) {
  if (name.find_first_not_of(' ') != std::string::npos) list.names.insert(name);
  name.clear();
}

}  // namespace

exclusionstatus loadexclusions(exclusions& list, filesystem& files, const std::string& path) {
  list.names.clear();
  list.error.clear();
  textfile file;
  if (!opentextfile(file, files, path)) {
    if (file.failure.missing) return exclusionstatus::absent;
    list.error = file.failure.error;
    return exclusionstatus::cannotopen;
  }
  std::string name;
  linestatus status;
  while ((status = readtextline(file)) == linestatus::line) {
    std::string_view piece = textline(file).text();
    bool whole = !piece.empty() && piece.back() == '\n';
    name.append(withoutlineend(piece));
    if (whole) addname(list, name);
  }
  if (status == linestatus::error) {
    list.names.clear();
    list.error = file.failure.error;
    return exclusionstatus::readerror;
  }
  addname(list, name);  // a last line without its LF
  return exclusionstatus::loaded;
}
