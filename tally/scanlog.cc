#include "tally/scanlog.h"

#include <string>

#include "run/fields.h"
#include "tally/lookupsize.h"

namespace {

// Most lines have another tag, so the test is kept to a few byte compares
// rather than a library call.
bool sametag(std::string_view field, std::string_view tag) {
  if (field.size() != tag.size()) return false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (field[i] != tag[i]) return false;
  }
  return true;
}

}  // namespace

bool scanlog(textfile* log, const reportwindow& window, std::string_view transfertag,
             const dirlist& list, filesystem& files, usertable& table, linecallback countline) {
  if (!log) return true;
  std::string path;
  for (;;) {
    linestatus status = readtextline(*log);
    if (status == linestatus::end) return true;
    if (status == linestatus::error) return false;
    std::string_view line = withoutlineend(textline(*log));
    std::size_t position = 0;
    if (sametag(nextfield(line, position, ','), transfertag)) {
      std::string_view name = nextfield(line, position, ',');
      std::string_view date = nextfield(line, position, ',');
      if (!date.empty() && inwindow(date, window)) {
        nextfield(line, position, ',');
        std::string_view filename = nextfield(line, position, ',');
        credituser(table, name, lookupsize(list, files, filename, path));
      }
    }
    countline.call(countline.context);
  }
}
