#include "logs/dailylogs.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "logs/logfile.h"
#include "logs/sharedinputs.h"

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

// Reads the log at path into log, from start on.
void readone(const std::string& path, const logstate& start, const dailysettings& settings,
             filesystem& files, reader& state, readlog& log) {
  clearlog(log);
  inputfailure failure;
  if (!openlogfile(state.file, files, path, failure, start.offset, start.lineno)) {
    log.result = readlog::outcome::notopened;
    log.error = failure.error;
    return;
  }
  logstate reading = start;
  readpiece(state.file, reading, {settings.format, settings.since}, state.dates, log);
  closelogfile(state.file);
}

}  // namespace

unsigned readingthreads(unsigned asked, std::size_t logs) {
  unsigned threads = asked;
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, mostthreads);
  return static_cast<unsigned>(std::min<std::size_t>(threads, logs));
}

namespace {

const logstate& startof(const dailysettings& settings, std::size_t i) {
  static const logstate fromthestart;
  return i < settings.from.size() ? settings.from[i] : fromthestart;
}

}  // namespace

void readdailylogs(const std::vector<std::string>& paths, const dailysettings& settings,
                   filesystem& files, const std::function<bool(std::size_t, readlog&)>& take) {
  unsigned threads = readingthreads(settings.threads, paths.size());
  if (threads <= 1) {
    reader state;
    readlog log;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      readone(paths[i], startof(settings, i), settings, files, state, log);
      if (!take(i, log)) return;
    }
    return;
  }

  // A ring of logs read ahead: log i goes to slot i % ahead once log
  // i - ahead has been taken, so at most ahead logs are held at once: one
  // for each thread and two more, so no thread waits while the oldest is
  // put in order.
  const std::size_t ahead = threads + 2;
  sharedinputs shared(files);
  std::vector<readlog> slots(ahead);
  std::vector<bool> ready(ahead, false);
  std::mutex lock;
  std::condition_variable changed;
  std::size_t next = 0;   // the next log a thread takes up
  std::size_t taken = 0;  // logs given to take so far
  bool stop = false;

  auto work = [&] {
    reader state;
    for (;;) {
      std::size_t i;
      {
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] { return stop || next >= paths.size() || next < taken + ahead; });
        if (stop || next >= paths.size()) return;
        i = next++;
      }
      readone(paths[i], startof(settings, i), settings, shared, state, slots[i % ahead]);
      {
        std::lock_guard<std::mutex> held(lock);
        ready[i % ahead] = true;
      }
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    {
      std::unique_lock<std::mutex> held(lock);
      changed.wait(held, [&] { return ready[i % ahead]; });
    }
    bool more = take(i, slots[i % ahead]);
    {
      std::lock_guard<std::mutex> held(lock);
      ready[i % ahead] = false;
      taken = i + 1;
      if (!more) stop = true;
    }
    changed.notify_all();
    if (!more) break;
  }
  {
    std::lock_guard<std::mutex> held(lock);
    stop = true;
  }
  changed.notify_all();
  for (std::thread& thread : pool) thread.join();
}
