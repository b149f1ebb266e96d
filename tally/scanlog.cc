#include "tally/scanlog.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tally/lookuppool.h"
#include "tally/nametable.h"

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

// The end of a waiting list.
constexpr std::uint32_t endoflist = ~std::uint32_t{0};

// What the scan knows of one distinct file name.
struct namelength {
  std::uint32_t length = 0;
  bool known = false;
  std::uint32_t firstwaiting = endoflist;  // the credits waiting for this length
};

// A counted line credited before its file's length was known.
struct waitingcredit {
  std::uint32_t user = 0;  // place in the user table
  std::uint32_t next = endoflist;
};

// The file names of the counted lines so far: each is measured once, and
// the lines that name it before its length is back wait in a list of
// their own, to be credited with the length when it comes.
struct filelengths {
  nametable names;
  std::vector<namelength> lengths;     // by the name's number
  std::vector<waitingcredit> credits;  // the waiting lists and the free entries
  std::uint32_t firstfree = endoflist;
  std::size_t waiting = 0;             // credits in the waiting lists
  std::vector<lookupresult> results;   // taken from the pool, not yet credited
  std::uint32_t sincetaken = 0;        // counted lines since results were taken
};

// Counted lines between two looks at the finished look-ups. Each look
// costs the scan the pool's lock when anything has finished; a line whose
// length is not taken yet only waits in a list a little longer.
constexpr std::uint32_t takeevery = 256;

void creditline(filelengths& known, lookuppool& pool, usertable& table, std::string_view user,
                std::string_view filename) {
  bool added = false;
  std::uint32_t number = addname(known.names, filename, added);
  if (added) {
    known.lengths.emplace_back();
    asklength(pool, number, filename);
  }
  namelength& file = known.lengths[number];
  if (file.known) {
    credituser(table, user, file.length);
    return;
  }
  std::uint32_t entry = known.firstfree;
  if (entry != endoflist) {
    known.firstfree = known.credits[entry].next;
  } else {
    entry = static_cast<std::uint32_t>(known.credits.size());
    known.credits.emplace_back();
  }
  // The user is made now, so users keep the order the log first names them.
  known.credits[entry] = {credituser(table, user, 0), file.firstwaiting};
  file.firstwaiting = entry;
  known.waiting += 1;
}

// Credits the lengths taken from the pool to the lines waiting for them.
// Sums wrap modulo 2^32, so the order in which lengths come back cannot
// change a figure.
void creditlengths(filelengths& known, usertable& table) {
  for (const lookupresult& result : known.results) {
    namelength& file = known.lengths[result.number];
    file.length = result.length;
    file.known = true;
    for (std::uint32_t entry = file.firstwaiting; entry != endoflist;) {
      waitingcredit& credit = known.credits[entry];
      addlength(table, credit.user, result.length);
      std::uint32_t next = credit.next;
      credit.next = known.firstfree;
      known.firstfree = entry;
      known.waiting -= 1;
      entry = next;
    }
    file.firstwaiting = endoflist;
  }
  known.results.clear();
}

// Takes what the pool has finished, now and then; past either bound of
// lookups, waits for more first. A waiting credit always has its look-up outstanding, so
// the wait ends.
void keepup(filelengths& known, lookuppool& pool, usertable& table,
            const lookupsettings& lookups) {
  if (++known.sincetaken >= takeevery) {
    known.sincetaken = 0;
    if (takelengths(pool, known.results) != 0) creditlengths(known, table);
  }
  while (known.waiting >= lookups.mostwaitingcredits ||
         pool.outstanding >= lookups.mostoutstanding) {
    if (waitlengths(pool, known.results) == 0) break;
    creditlengths(known, table);
  }
}

// Waits for every look-up asked and credits its lines.
void finishlengths(filelengths& known, lookuppool& pool, usertable& table) {
  while (waitlengths(pool, known.results) != 0) creditlengths(known, table);
}

}  // namespace

bool scanlog(textfile* log, const reportwindow& window, std::string_view transfertag,
             const dirlist& list, filesystem& files, usertable& table, scanprogress& progress,
             const lookupsettings& lookups) {
  if (!log) return true;
  lookuppool pool(list, files, lookups.threads != 0 ? lookups.threads : defaultlookupthreads());
  filelengths known;
  for (;;) {
    linestatus status = readtextline(*log);
    if (status != linestatus::line) {
      // A read error keeps what was counted before it, lengths and all.
      finishlengths(known, pool, table);
      return status == linestatus::end;
    }
    std::string_view name, filename;
    if (countedline(withoutlineend(textline(*log)), transfertag, window, name, filename)) {
      creditline(known, pool, table, name, filename);
      keepup(known, pool, table, lookups);
    }
    progress.linescanned();
  }
}
