#include "tally/scanlog.h"

#include <string>

#include "tally/lookupsize.h"

namespace {

// The next comma-separated field, as nextfield cuts it, with a search that
// may look into the line's padding.
inline std::string_view logfield(paddedline line, std::size_t& position) {
  std::size_t start = position;
  while (start < line.size() && line[start] == ',') ++start;
  position = findbyte(line, start, ',');
  return line.text().substr(start, position - start);
}

// Whether the line's first field is the tag, moving position past it. The
// first field starts the line unless the line starts with commas; that
// case goes the general way.
bool leadingtag(paddedline line, std::string_view tag, std::size_t& position) {
  if (line.empty() || line[0] == ',') return logfield(line, position) == tag;
  if (line.size() < tag.size() || (line.size() > tag.size() && line[tag.size()] != ',')) {
    return false;
  }
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (line[i] != tag[i]) return false;
  }
  position = tag.size();
  return true;
}

// Whether the date field starting at position is surely outside the
// window, known from its first ten characters alone when they hold no
// comma: the window test reads no further, and most lines fail it.
bool surelyoutside(paddedline line, std::size_t position, const reportwindow& window) {
  while (position < line.size() && line[position] == ',') ++position;
  if (line.size() - position < 10) return false;
  if (findbyte(line, position, ',') < position + 10) return false;
  return !inwindow(line.text().substr(position, 10), window);
}

// Whether the line counts: the tag, then a date in the window as field 3.
// name and filename are then fields 2 and 5 (empty where the line is short).
bool countedline(paddedline line, std::string_view tag, const reportwindow& window,
                 std::string_view& name, std::string_view& filename) {
  std::size_t position = 0;
  if (!leadingtag(line, tag, position)) return false;
  name = logfield(line, position);
  if (surelyoutside(line, position, window)) return false;
  std::string_view date = logfield(line, position);
  if (date.empty() || !inwindow(date, window)) return false;
  logfield(line, position);  // field 4 is passed over
  filename = logfield(line, position);
  return true;
}

}  // namespace

bool scanlog(textfile* log, const reportwindow& window, std::string_view transfertag,
             const exclusions& excluded, const dirlist& list, filesystem& files,
             usertable& table, scanprogress& progress) {
  if (!log) return true;
  std::string path;
  for (;;) {
    linestatus status = readtextline(*log);
    if (status == linestatus::end) return true;
    if (status == linestatus::error) return false;
    std::string_view name, filename;
    // A listed user's line costs no look-up and leaves no entry.
    if (countedline(withoutlineend(textline(*log)), transfertag, window, name, filename) &&
        !isexcluded(excluded, name)) {
      credituser(table, name, lookupsize(list, files, filename, path));
    }
    progress.linescanned();
  }
}
