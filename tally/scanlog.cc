#include "tally/scanlog.h"

#include <string>

#include "run/fields.h"
#include "tally/lookupsize.h"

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
    if (nextfield(line, position, ',') == transfertag) {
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
