#include "tally/scanlog.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tally/countedlines.h"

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
// Batches on their way at once: the scan runs at most this far ahead of
// the tally, so what waits between them stays small.
constexpr std::size_t mostbatches = 4;

// The counted lines on their way from the scan to the tally thread, and
// the thread itself. A scan that ends by an exception (memory ran out)
// tells the thread to stop and waits for it, so it never outlives the scan;
// a tally that runs out of memory leaves that for the scan's thread, which
// meets it at the next batch it hands over.
struct tallythread {
  std::mutex lock;
  std::condition_variable changed;   // a batch came or was credited; the scan ended
  std::deque<countedlines> waiting;  // in log order
  std::vector<countedlines> spare;   // credited, to be filled again
  bool ended = false;                // no more batches come
  bool abandoned = false;            // the scan gave up: stop at once
  std::exception_ptr failure;        // what ended the tally
  std::thread thread;

  tallythread() = default;
  tallythread(const tallythread&) = delete;
  tallythread& operator=(const tallythread&) = delete;
  ~tallythread() {
    if (!thread.joinable()) return;
    {
      std::lock_guard<std::mutex> guard(lock);
      abandoned = true;
    }
    changed.notify_all();
    thread.join();
  }
};

// Credits the batches in the order they came, then waits for the last
// look-ups.
void tallybatches(tallythread& tally, linecredit& credit) {
  std::unique_lock<std::mutex> guard(tally.lock);
  for (;;) {
    tally.changed.wait(guard, [&tally] {
      return !tally.waiting.empty() || tally.ended || tally.abandoned;
    });
    if (tally.abandoned) return;
    if (tally.waiting.empty()) break;
    countedlines batch = std::move(tally.waiting.front());
    tally.waiting.pop_front();
    guard.unlock();
    creditcounted(credit, batch);
    clearcounted(batch);
    guard.lock();
    tally.spare.push_back(std::move(batch));
    tally.changed.notify_all();
  }
  guard.unlock();
  finishcredit(credit);
}

void tallyworker(tallythread& tally, linecredit& credit) {
  try {
    tallybatches(tally, credit);
  } catch (...) {
    std::lock_guard<std::mutex> guard(tally.lock);
    tally.failure = std::current_exception();
    tally.changed.notify_all();
  }
}

// Starts the tally thread. Returns false when the system refuses a thread.
bool starttally(tallythread& tally, linecredit& credit) {
  try {
    tally.thread = std::thread(tallyworker, std::ref(tally), std::ref(credit));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

// Hands batch to the tally thread, first waiting while it is mostbatches
// behind, and leaves an empty batch in its place.
void sendbatch(tallythread& tally, countedlines& batch) {
  std::unique_lock<std::mutex> guard(tally.lock);
  tally.changed.wait(guard, [&tally] {
    return tally.waiting.size() < mostbatches || tally.failure;
  });
  if (tally.failure) std::rethrow_exception(tally.failure);
  tally.waiting.push_back(std::move(batch));
  batch = countedlines();
  if (!tally.spare.empty()) {
    batch = std::move(tally.spare.back());
    tally.spare.pop_back();
  }
  tally.changed.notify_all();
}

// Tells the tally thread that no more batches come and waits until it has
// credited them all.
void endtally(tallythread& tally) {
  {
    std::lock_guard<std::mutex> guard(tally.lock);
    tally.ended = true;
  }
  tally.changed.notify_all();
  tally.thread.join();
  if (tally.failure) std::rethrow_exception(tally.failure);
}

}  // namespace

bool scanlog(textfile* log, const reportwindow& window, std::string_view transfertag,
             const exclusions& excluded, const dirlist& list, filesystem& files,
             usertable& table, scanprogress& progress, const lookupsettings& lookups) {
  if (!log) return true;
  // The users are credited on a thread of their own, so that the user
  // table's memory, which at 10^5 users no cache holds, is not waited on
  // between one line and the next; where no thread can be had, here.
  // The thread starts with the first full batch: a log of fewer counted
  // lines is credited here, at its end, at no cost of a thread.
  linecredit credit(table, list, files, lookups);
  tallythread tally;
  bool started = false;
  bool threaded = false;
  // Hands the batch on, or where there is no tally thread credits it here.
  auto deliver = [&](countedlines& batch, bool last) {
    if (!started && !last) {
      started = true;
      threaded = starttally(tally, credit);
    }
    if (threaded) {
      sendbatch(tally, batch);
    } else {
      creditcounted(credit, batch);
      clearcounted(batch);
    }
  };
  countedlines batch;
  linestatus status;
  while ((status = readtextline(*log)) == linestatus::line) {
    std::string_view name, filename;
    // A listed user's line costs no look-up and leaves no entry.
    if (countedline(withoutlineend(textline(*log)), transfertag, window, name, filename) &&
        !isexcluded(excluded, name)) {
      addcounted(batch, name, filename);
      if (countedsize(batch) >= batchlines) deliver(batch, false);
    }
    progress.linescanned();
  }
  // A read error keeps what was counted before it, lengths and all.
  deliver(batch, true);
  if (threaded) {
    endtally(tally);
  } else {
    finishcredit(credit);
  }
  return status == linestatus::end;
}
