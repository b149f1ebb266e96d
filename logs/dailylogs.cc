#include "logs/dailylogs.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "logs/logfile.h"
#include "logs/sharedinputs.h"
#include "platform/cpus.h"
#include "platform/smallthread.h"

namespace {

// Up to six threads: each reads its own log at once, and with six a year's
// conversion takes little more than reading it (bench/README.md); more pay
// little, and each holds a buffer and a log read ahead.
constexpr unsigned mostthreads = 6;

// What one thread keeps from log to log.
struct reader {
  logfile file;
  datecache dates;
};

// Reads log i, at path, into log, from start on.
void readone(const std::string& path, std::size_t i, const logstate& start,
             const dailysettings& settings, filesystem& files, reader& state, readlog& log) {
  clearlog(log);
  inputfailure failure;
  if (!openlogfile(state.file, files, path, failure, start.offset, start.lineno)) {
    log.result = readlog::outcome::notopened;
    log.error = failure.error;
    return;
  }
  logstate reading = start;
  piecesettings piece = settings.piece;
  piece.endsthere = i >= settings.goeson.size() || !settings.goeson[i];
  readpiece(state.file, reading, piece, state.dates, log);
  closelogfile(state.file);
  // In order here, on the reading thread: the log's lines are then given
  // out in a few pieces, not a piece a session.
  putinorder(log);
}

const logstate& startof(const dailysettings& settings, std::size_t i) {
  static const logstate fromthestart;
  return i < settings.from.size() ? settings.from[i] : fromthestart;
}

// The reading pool: a fixed number of threads read logs ahead into a ring
// of slots while the caller takes them in order. Log i goes to slot
// i % slots.size() once log i - slots.size() has been taken, so at most
// that many logs are held at once. One lock guards the ring, one condition
// variable says it changed. Memory that runs out on a reading thread is
// caught at the thread's edge and thrown again on the caller's, where the
// program's edge meets it as any other; no thread outlives the pool.
struct readerpool {
  readerpool(const std::vector<std::string>& paths, const dailysettings& settings,
             filesystem& files, std::size_t ahead)
      : paths(paths), settings(settings), shared(files), slots(ahead), ready(ahead, false) {}
  ~readerpool() {
    {
      std::lock_guard<std::mutex> held(lock);
      stop = true;
    }
    changed.notify_all();
    for (smallthread& thread : threads) joinsmallthread(thread);
  }
  readerpool(const readerpool&) = delete;
  readerpool& operator=(const readerpool&) = delete;

  // Starts up to count threads. Returns how many the system gave: those
  // there are read every log, and none means the caller reads them.
  std::size_t start(unsigned count) {
    threads.reserve(count);  // a thread started must be kept, to be joined
    while (threads.size() < count) {
      smallthread thread;
      if (!startsmallthread(thread, work, this)) break;
      threads.push_back(thread);
    }
    return threads.size();
  }

  // Waits until log i is read and gives it; what ended a reading thread is
  // thrown here.
  readlog& wait(std::size_t i) {
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [&] { return ready[i % slots.size()] || failure; });
    if (failure) std::rethrow_exception(failure);
    return slots[i % slots.size()];
  }

  // Log i is taken: its slot is free for log i + slots.size(), or, when
  // more is false, nothing more is read.
  void taken(std::size_t i, bool more) {
    {
      std::lock_guard<std::mutex> held(lock);
      ready[i % slots.size()] = false;
      given = i + 1;
      if (!more) stop = true;
    }
    changed.notify_all();
  }

  static void work(void* pool) { static_cast<readerpool*>(pool)->read(); }

  void read() {
    std::unique_lock<std::mutex> held(lock);
    try {
      reader state;
      for (;;) {
        changed.wait(held, [&] {
          return stop || failure || next >= paths.size() || next < given + slots.size();
        });
        if (stop || failure || next >= paths.size()) return;
        std::size_t i = next++;
        held.unlock();
        readone(paths[i], i, startof(settings, i), settings, shared, state, slots[i % slots.size()]);
        held.lock();
        ready[i % slots.size()] = true;
        changed.notify_all();
      }
    } catch (...) {
      if (!held.owns_lock()) held.lock();
      if (!failure) failure = std::current_exception();
      changed.notify_all();
    }
  }

  const std::vector<std::string>& paths;
  const dailysettings& settings;
  sharedinputs shared;
  std::vector<smallthread> threads;
  std::mutex lock;  // guards what follows
  std::condition_variable changed;
  std::vector<readlog> slots;
  std::vector<bool> ready;
  std::size_t next = 0;   // the next log a thread takes up
  std::size_t given = 0;  // logs given to the caller so far
  bool stop = false;
  std::exception_ptr failure;  // what ended a reading thread
};

// The logs read one after another on the caller's thread.
void readinturn(const std::vector<std::string>& paths, const dailysettings& settings,
                filesystem& files, const std::function<bool(std::size_t, readlog&)>& take) {
  reader state;
  readlog log;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    readone(paths[i], i, startof(settings, i), settings, files, state, log);
    if (!take(i, log)) return;
  }
}

}  // namespace

unsigned readingthreads(unsigned asked, std::size_t logs) {
  unsigned threads = asked;
  if (threads == 0) threads = std::min(usablecpus(), mostthreads);
  return static_cast<unsigned>(std::min<std::size_t>(threads, logs));
}

void readdailylogs(const std::vector<std::string>& paths, const dailysettings& settings,
                   filesystem& files, const std::function<bool(std::size_t, readlog&)>& take) {
  unsigned threads = readingthreads(settings.threads, paths.size());
  if (threads <= 1) return readinturn(paths, settings, files, take);
  // One log read ahead for each thread and two more, so no thread waits
  // while the oldest is put in order.
  readerpool pool(paths, settings, files, threads + 2);
  // Fewer threads than asked for read the logs all the same; with none, the
  // caller reads them.
  if (pool.start(threads) == 0) return readinturn(paths, settings, files, take);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    bool more = take(i, pool.wait(i));
    pool.taken(i, more);
    if (!more) return;
  }
}
