#include "tally/countedlines.h"

namespace {

// Counted lines between two looks at the finished look-ups. Each look
// costs the pool's lock when anything has finished; a line whose length
// is not taken yet only waits in a list a little longer.
constexpr std::uint32_t takeevery = 256;

// Users are found a few lines ahead of their credit: each line's user name
// is hashed and its index slot fetched ring lines before it is credited,
// the record the slot leads to fetched ahead lines before, so that at
// 10^5 users the table's memory is on its way while earlier lines are
// credited instead of being waited for line after line.
constexpr std::size_t ring = 32;
constexpr std::size_t ahead = 16;

void creditline(linecredit& credit, std::string_view user, std::uint64_t hash,
                std::string_view filename) {
  bool added = false;
  std::uint32_t number = addname(credit.names, filename, added);
  if (added) {
    credit.lengths.emplace_back();
    credit.pool.asklength(number, filename);
  }
  namelength& file = credit.lengths[number];
  if (file.known) {
    credituser(credit.table, user, hash, file.length);
    return;
  }
  // The user is made now, so users keep the order the log first names them.
  credit.waiting.push_back({credituser(credit.table, user, hash, 0), number});
  file.waiting += 1;
}

// Credits the waiting lines whose length has come and keeps the others.
// The sums are exact, so the order in which lengths come back cannot
// change a figure.
void sweepwaiting(linecredit& credit) {
  std::size_t kept = 0;
  for (const waitingcredit& entry : credit.waiting) {
    const namelength& file = credit.lengths[entry.name];
    if (file.known) {
      addlength(credit.table, entry.user, file.length);
    } else {
      credit.waiting[kept++] = entry;
    }
  }
  credit.waiting.resize(kept);
  credit.creditable = 0;
}

// Records the lengths taken from the pool. The waiting list is swept once
// at least half of it can be credited, so each line waits to be passed
// over at most a few times whatever the list's length.
void creditlengths(linecredit& credit) {
  for (const lookupresult& result : credit.results) {
    namelength& file = credit.lengths[result.number];
    file.length = result.length;
    file.known = true;
    credit.creditable += file.waiting;
    file.waiting = 0;
  }
  credit.results.clear();
  if (credit.creditable != 0 && credit.creditable * 2 >= credit.waiting.size()) {
    sweepwaiting(credit);
  }
}

// Takes what the pool has finished, now and then; past the bound of
// waiting lines, waits for more first. A waiting line always has its
// look-up outstanding, so the wait ends (at the latest when a look-up
// fails and the pool says so).
void keepup(linecredit& credit) {
  if (++credit.sincetaken >= takeevery) {
    credit.sincetaken = 0;
    if (credit.pool.takelengths(credit.results) != 0) creditlengths(credit);
  }
  while (credit.waiting.size() - credit.creditable >= credit.lookups.mostwaitingcredits) {
    if (credit.pool.waitlengths(credit.results) == 0) break;
    creditlengths(credit);
  }
}

}  // namespace

void addcounted(countedlines& lines, std::string_view user, std::string_view filename) {
  lines.bytes.append(user);
  lines.ends.push_back(lines.bytes.size());
  lines.bytes.append(filename);
  lines.ends.push_back(lines.bytes.size());
}

void clearcounted(countedlines& lines) {
  lines.bytes.clear();
  lines.ends.clear();
}

linecredit::linecredit(usertable& table, const lengthsource& source)
    : table(table),
      lookups(source.lookups),
      pool(source.list, source.files,
           source.lookups.threads != 0 ? source.lookups.threads : defaultlookupthreads()) {}

void creditcounted(linecredit& credit, const countedlines& lines) {
  std::string_view bytes = lines.bytes;
  std::size_t count = countedsize(lines);
  auto userof = [&](std::size_t line) {
    std::size_t start = line == 0 ? 0 : lines.ends[2 * line - 1];
    return bytes.substr(start, lines.ends[2 * line] - start);
  };
  std::uint64_t hashes[ring];
  for (std::size_t line = 0; line < count && line < ring; ++line) {
    hashes[line] = userhash(userof(line));
    fetchuserslot(credit.table, hashes[line]);
  }
  for (std::size_t line = 0; line < count; ++line) {
    if (line + ahead < count) fetchuserrecord(credit.table, hashes[(line + ahead) % ring]);
    std::size_t userend = lines.ends[2 * line];
    std::string_view filename = bytes.substr(userend, lines.ends[2 * line + 1] - userend);
    creditline(credit, userof(line), hashes[line % ring], filename);
    keepup(credit);
    if (credit.pool.failed()) return;  // no figure can be finished now
    if (line + ring < count) {
      hashes[line % ring] = userhash(userof(line + ring));
      fetchuserslot(credit.table, hashes[line % ring]);
    }
  }
}

void finishcredit(linecredit& credit) {
  while (credit.pool.waitlengths(credit.results) != 0) creditlengths(credit);
  if (credit.pool.failed()) return;
  sweepwaiting(credit);
}
