#include "bulletin/writebulletins.h"

#include <algorithm>
#include <vector>

#include "bulletin/percent.h"
#include "bulletin/row.h"
#include "text/ownershipwarning.h"

namespace {

// Rows are handed to the file in pieces of about this size.
constexpr std::size_t flushsize = 64 * 1024;

// A bulletin's bytes reach the disk before it takes the old one's place, so
// a power cut leaves the old or the new bulletin, never a torn one. Synced
// one by one as written, a thousand bulletins take about 3.5 times as long
// as unsynced; written a few at a time and then synced and renamed in
// order, about 2.7 times (bench/README.md). Each waiting bulletin holds two
// or three handles, so the batch stays small and shrinks under a low limit.
constexpr std::size_t mostwaiting = 8;

std::size_t syncbatch(filesystem& files) {
  return std::clamp<std::size_t>(files.handlelimit() / 16, 1, mostwaiting);
}

// A bulletin begun and not yet committed. The bulletins waiting are kept
// in their order: those written in full, then the one being written; each
// one dropped (an exception unwinding the run included) is abandoned, the
// old bulletin kept.
struct openbulletin {
  replacementhandle replacement;
  std::string name;
};

struct rowfigures {
  float percent;
  std::uint32_t bar;
};

bulletinoutcome failure(bulletinfault fault, std::string path, std::string error) {
  return {fault, std::move(path), std::move(error), {}};
}

// Commits the bulletins written in full, in their order. Returns the first
// that fails (those after it are dropped and stay as they were), or fault
// none.
bulletinoutcome commitwaiting(std::vector<openbulletin>& waiting,
                              std::vector<std::string>& warnings) {
  bulletinoutcome outcome;
  std::string error;
  ownershiplost lost;
  for (openbulletin& bulletin : waiting) {
    if (outcome.fault != bulletinfault::none) {
      bulletin.replacement.reset();
    } else if (!commitheldreplace(bulletin.replacement, error, lost)) {
      outcome = failure(bulletinfault::cannotwrite, bulletin.name, error);
    } else if (lost.owner || lost.group) {
      warnings.push_back(ownershipwarning(lost, "bulletin file", bulletin.name));
    }
  }
  waiting.clear();
  return outcome;
}

}  // namespace

bulletinoutcome writebulletins(configfile& config, const usertable& table, std::uint32_t toplimit,
                               std::uint32_t bulletincount, const std::string& bulletinbase,
                               filesystem& files, sizeform sizes) {
  std::size_t rows = std::min<std::size_t>(toplimit, table.entries.size());
  // Every bulletin lists the same users with the same figures.
  std::vector<rowfigures> figures(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    float percent = percentage(table.entries[r].bytes, table.grandtotal);
    figures[r] = {percent, barlength(percent)};
  }

  std::uint32_t previousbar = 0;  // carried from bulletin to bulletin
  std::uint32_t bulletins = bulletinswritten(bulletincount);
  std::string out;
  styleline style;
  std::string error;
  std::vector<std::string> warnings;
  std::vector<openbulletin> waiting;
  const std::size_t batch = syncbatch(files);
  // A fault ends the writing, but the bulletins before it still go in
  // first, and one of them that fails is the fault reported: the order of
  // faults is that of committing each bulletin as it is written.
  auto stop = [&](bulletinoutcome fault) {
    bulletinoutcome earlier = commitwaiting(waiting, warnings);
    bulletinoutcome& outcome = earlier.fault != bulletinfault::none ? earlier : fault;
    outcome.warnings = std::move(warnings);
    return outcome;
  };
  for (std::uint32_t number = 1; number <= bulletins; ++number) {
    std::string name = bulletinpath(bulletinbase, number);
    replacementhandle replacement = beginheldreplace(files, name, error);
    if (!replacement.held()) return stop(failure(bulletinfault::cannotopen, name, error));
    const int handle = replacement.get();
    waiting.push_back({std::move(replacement), name});
    if (!readstyleline(config, style)) {
      waiting.pop_back();
      return stop(failure(bulletinfault::stylelineunreadable, config.path,
                          config.file.failure.error));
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
      appendrow(out, r + 1, table.entries[r], style, figures[r].percent, bar, barchars[endindex],
                sizes);
      if (out.size() >= flushsize || r + 1 == rows) {
        if (!files.writereplace(handle, out, error)) {
          waiting.pop_back();
          return stop(failure(bulletinfault::cannotwrite, name, error));
        }
        out.clear();
      }
    }
    if (waiting.size() >= batch) {
      bulletinoutcome outcome = commitwaiting(waiting, warnings);
      if (outcome.fault != bulletinfault::none) return stop(std::move(outcome));
    }
  }
  return stop({});
}
