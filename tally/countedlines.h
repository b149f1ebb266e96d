#pragma once
// What the counted lines of a scan credit: each distinct file name is
// looked up once, on the look-up pool's threads, and each line credits its
// user with one entry and its file's length, the length as soon as it is
// known. Users are made in the order of the lines.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "tally/dirlist.h"
#include "tally/lookuppool.h"
#include "tally/nametable.h"
#include "tally/usertable.h"

/// How the files of counted lines are looked up.
struct lookupsettings {
  // Look-up workers; 0: defaultlookupthreads().
  unsigned threads = 0;
  // When look-ups are slower than the scan (a network share), the lines
  // that wait for a length must not grow with the log: past this many the
  // scan waits for look-ups to finish.
  std::size_t mostwaitingcredits = std::size_t{1} << 20;
};

/// Where and how the files of counted lines are measured.
struct lengthsource {
  const dirlist& list;  // the download directories, in the order they are tried
  filesystem& files;
  lookupsettings lookups = {};
};

/// Counted lines in log order, each its user name and its file name, held
/// end to end so a batch of them costs few allocations.
struct countedlines {
  std::string bytes;                // user name, file name, user name, ...
  std::vector<std::size_t> ends;    // where each name ends in bytes
};

/// Adds one counted line.
void addcounted(countedlines& lines, std::string_view user, std::string_view filename);
/// How many lines are held.
inline std::size_t countedsize(const countedlines& lines) { return lines.ends.size() / 2; }
/// Empties lines, keeping their memory.
void clearcounted(countedlines& lines);

/// What is known of one distinct file name.
struct namelength {
  std::uint64_t length = 0;
  bool known = false;
  std::uint32_t waiting = 0;  // credits waiting for this length
};

/// A counted line credited before its file's length was known.
struct waitingcredit {
  std::uint32_t user = 0;  // place in the user table
  std::uint32_t name = 0;  // the file name's number
};

/// The crediting of counted lines, from the first line to the last.
struct linecredit {
  /// Credits into table, measuring the files as source says.
  linecredit(usertable& table, const lengthsource& source);

  usertable& table;
  lookupsettings lookups;
  lookuppool pool;
  nametable names;
  std::vector<namelength> lengths;     // by the name's number
  // The credits waiting for a length, in one list in the order of the
  // lines, swept when enough of them can be credited.
  std::vector<waitingcredit> waiting;
  std::size_t creditable = 0;          // waiting ones whose length has come
  std::vector<lookupresult> results;   // taken from the pool, not yet credited
  std::uint32_t sincetaken = 0;        // lines since results were last taken
};

/// Credits each of lines in order: its user gets one entry at once and the
/// file's length when it is known. Waits for look-ups only when too many
/// lines wait for theirs.
void creditcounted(linecredit& credit, const countedlines& lines);
/// Waits for every look-up asked and credits the lines waiting for it;
/// every user's figures are then complete, unless credit.pool.failed():
/// a look-up failed for a reason of the run, and the crediting stopped.
void finishcredit(linecredit& credit);
