#include "tally/scanlog.h"

#include <string>

#include "tally/countedlines.h"
#include "tally/tallythread.h"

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

enum class quickdate { outside, inside, unknown };

// Whether the date field starting at position lies in the window, known
// from its first ten characters alone when they hold no comma: the window
// test reads no further, and most lines fail it.
quickdate quickdatetest(paddedline line, std::size_t position, const reportwindow& window) {
  while (position < line.size() && line[position] == ',') ++position;
  if (line.size() - position < 10) return quickdate::unknown;
  if (findbyte(line, position, ',') < position + 10) return quickdate::unknown;
  return inwindow(line.text().substr(position, 10), window) ? quickdate::inside
                                                            : quickdate::outside;
}

// Whether the line counts: the tag, then a date in the window as field 3.
// name and filename are then fields 2 and 5 (empty where the line is short).
bool countedline(paddedline line, std::string_view tag, const reportwindow& window,
                 std::string_view& name, std::string_view& filename) {
  std::size_t position = 0;
  if (!leadingtag(line, tag, position)) return false;
  name = logfield(line, position);
  quickdate quick = quickdatetest(line, position, window);
  if (quick == quickdate::outside) return false;
  std::string_view date = logfield(line, position);
  // A date known to be inside from its first ten characters is that field's.
  if (date.empty() || (quick == quickdate::unknown && !inwindow(date, window))) return false;
  logfield(line, position);  // field 4 is passed over
  filename = logfield(line, position);
  return true;
}

// Counted lines handed to the tally thread at once.
constexpr std::size_t batchlines = 4096;

}  // namespace

scanstatus scanlog(textfile* log, const countrule& rule, const lengthsource& source,
                   usertable& table, scanprogress& progress, lookupfailure& failure) {
  if (!log) return scanstatus::complete;
  // The users are credited on a thread of their own; where no thread can
  // be had, here. The thread starts with the first full batch: a log of
  // fewer counted lines is credited here, at its end, at no cost of a
  // thread.
  linecredit credit(table, source);
  tallythread tally;
  bool started = false;
  bool threaded = false;
  // Hands the batch on, or where there is no tally thread credits it here.
  // Returns false once a look-up has failed: the scan can stop.
  auto deliver = [&](countedlines& batch, bool last) {
    if (!started && !last) {
      started = true;
      threaded = starttally(tally, credit);
    }
    if (threaded) return sendbatch(tally, batch);
    creditcounted(credit, batch);
    clearcounted(batch);
    return !credit.pool.failed();
  };
  countedlines batch;
  linestatus status = linestatus::line;
  bool going = true;
  while (going && (status = readtextline(*log)) == linestatus::line) {
    std::string_view name, filename;
    // A listed user's line costs no look-up and leaves no entry.
    if (countedline(withoutlineend(textline(*log)), rule.transfertag, rule.window, name,
                    filename) &&
        !isexcluded(rule.excluded, name)) {
      addcounted(batch, name, filename);
      if (countedsize(batch) >= batchlines) going = deliver(batch, false);
    }
    progress.linescanned();
  }
  // A read error keeps what was counted before it, lengths and all.
  if (going) deliver(batch, true);
  if (threaded) {
    endtally(tally);
  } else if (!credit.pool.failed()) {
    finishcredit(credit);
  }
  if (credit.pool.failed()) {
    failure = credit.pool.failure();
    return scanstatus::measureerror;
  }
  return status == linestatus::end ? scanstatus::complete : scanstatus::readerror;
}
