#include "text/namelist.h"

#include "text/textfile.h"

namespace {

// No log line can name a user with no character, and a line of blanks is
// taken for a blank line left in by an editor.
void givename(const std::function<void(std::string_view)>& take, std::string& name) {
  if (name.find_first_not_of(' ') != std::string::npos) take(name);
  name.clear();
}

}  // namespace

namelistresult readnamelist(filesystem& files, const std::string& path,
                            const std::function<void(std::string_view)>& take, std::string& error) {
  error.clear();
  textfile file;
  if (!opentextfile(file, files, path)) {
    error = file.failure.error;
    return file.failure.missing ? namelistresult::absent : namelistresult::cannotopen;
  }
  std::string name;
  linestatus status;
  while ((status = readtextline(file)) == linestatus::line) {
    std::string_view piece = textline(file).text();
    bool whole = !piece.empty() && piece.back() == '\n';
    name.append(withoutlineend(piece));
    if (whole) givename(take, name);
  }
  if (status == linestatus::error) {
    error = file.failure.error;
    return namelistresult::readerror;
  }
  givename(take, name);  // a last line without its LF
  return namelistresult::read;
}
