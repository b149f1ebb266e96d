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
    asklength(credit.pool, number, filename);
  }
  namelength& file = credit.lengths[number];
  if (file.known) {
    credituser(credit.table, user, hash, file.length);
    return;
  }
  std::uint32_t entry = credit.firstfree;
  if (entry != endoflist) {
    credit.firstfree = credit.credits[entry].next;
  } else {
    entry = static_cast<std::uint32_t>(credit.credits.size());
    credit.credits.emplace_back();
  }
  // The user is made now, so users keep the order the log first names them.
  credit.credits[entry] = {credituser(credit.table, user, hash, 0), file.firstwaiting};
  file.firstwaiting = entry;
  credit.waiting += 1;
}

// Credits the lengths taken from the pool to the lines waiting for them.
// Sums wrap modulo 2^32, so the order in which lengths come back cannot
// change a figure.
void creditlengths(linecredit& credit) {
  for (const lookupresult& result : credit.results) {
    namelength& file = credit.lengths[result.number];
    file.length = result.length;
    file.known = true;
    for (std::uint32_t entry = file.firstwaiting; entry != endoflist;) {
      waitingcredit& waiting = credit.credits[entry];
      addlength(credit.table, waiting.user, result.length);
      std::uint32_t next = waiting.next;
      waiting.next = credit.firstfree;
      credit.firstfree = entry;
      credit.waiting -= 1;
      entry = next;
    }
    file.firstwaiting = endoflist;
  }
  credit.results.clear();
}

// Takes what the pool has finished, now and then; past the bound of
// waiting lines, waits for more first. A waiting line always has its
// look-up outstanding, so the wait ends.
void keepup(linecredit& credit) {
  if (++credit.sincetaken >= takeevery) {
    credit.sincetaken = 0;
    if (takelengths(credit.pool, credit.results) != 0) creditlengths(credit);
  }
  while (credit.waiting >= credit.lookups.mostwaitingcredits) {
    if (waitlengths(credit.pool, credit.results) == 0) break;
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

linecredit::linecredit(usertable& table, const dirlist& list, filesystem& files,
                       const lookupsettings& lookups)
    : table(table),
      lookups(lookups),
      pool(list, files, lookups.threads != 0 ? lookups.threads : defaultlookupthreads(),
           lookups.threads != 0 ? lookups.threads : slowlookupthreads()) {}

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
    if (line + ring < count) {
      hashes[line % ring] = userhash(userof(line + ring));
      fetchuserslot(credit.table, hashes[line % ring]);
    }
  }
}

void finishcredit(linecredit& credit) {
  while (waitlengths(credit.pool, credit.results) != 0) creditlengths(credit);
}
