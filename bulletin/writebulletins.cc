#include "bulletin/writebulletins.h"

#include <algorithm>
#include <vector>

#include "bulletin/percent.h"
#include "bulletin/row.h"

namespace {

// Rows are handed to the file in pieces of about this size.
constexpr std::size_t flushsize = 64 * 1024;

struct rowfigures {
  float percent;
  std::uint32_t bar;
};

bulletinoutcome failure(bulletinfault fault, std::string path, std::string error) {
  return {fault, std::move(path), std::move(error)};
}

}  // namespace

bulletinoutcome writebulletins(configfile& config, const usertable& table, std::uint32_t toplimit,
                               std::uint32_t bulletincount, const std::string& bulletinbase,
                               filesystem& files) {
  std::size_t rows = std::min<std::size_t>(toplimit, table.entries.size());
  // Every bulletin lists the same users with the same figures.
  std::vector<rowfigures> figures(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    float percent = percentage(table.entries[r].bytes, table.grandtotal);
    figures[r] = {percent, barlength(percent)};
  }

  std::uint32_t previousbar = 0;  // carried from bulletin to bulletin
  std::uint32_t bulletins = std::min(bulletincount, mostbulletins);
  std::string out;
  styleline style;
  std::string error;
  for (std::uint32_t number = 1; number <= bulletins; ++number) {
    std::string name = bulletinbase + std::to_string(number);
    int handle = files.beginreplace(name, error);
    if (handle < 0) return failure(bulletinfault::cannotopen, name, error);
    if (!readstyleline(config, style)) {
      files.abandonreplace(handle);
      return failure(bulletinfault::stylelineunreadable, name, "");
    }
    unsigned endindex = 0;
    out.clear();
    for (std::size_t r = 0; r < rows; ++r) {
      std::uint32_t bar = figures[r].bar;
      if (bar == previousbar) {
        endindex = std::min(endindex + 1, 3u);
      } else {
        endindex = 0;
      }
      previousbar = bar;
      appendrow(out, r + 1, table.entries[r], style, figures[r].percent, bar, barchars[endindex]);
      if (out.size() >= flushsize || r + 1 == rows) {
        if (!files.writereplace(handle, out, error)) {
          files.abandonreplace(handle);
          return failure(bulletinfault::cannotwrite, name, error);
        }
        out.clear();
      }
    }
    if (!files.commitreplace(handle, error)) {
      return failure(bulletinfault::cannotwrite, name, error);
    }
  }
  return {};
}

int reportbulletinfault(const bulletinoutcome& outcome, console& screen) {
  switch (outcome.fault) {
    case bulletinfault::none: return 0;
    case bulletinfault::cannotopen:
      screen.errorrow("Error opening bulletin file:: " + outcome.error);
      break;
    case bulletinfault::cannotwrite:
      screen.errorrow("Error writing bulletin file:: " + outcome.error);
      break;
    case bulletinfault::stylelineunreadable: screen.write("Error reading cfgfile\r\n"); break;
  }
  return 255;
}
