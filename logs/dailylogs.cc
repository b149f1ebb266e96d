#include "logs/dailylogs.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "logs/logfile.h"
#include "logs/synchronet.h"
#include "logs/wwiv.h"
#include "platform/cpus.h"
#include "platform/smallthread.h"

namespace {

// Up to four threads: the reads take turns, and with four at once they are
// the larger part of a year's conversion (bench/README.md).
constexpr unsigned mostthreads = 4;

// The inputs of a file system shared by the reading threads: the file
// system is asked for one input at a time, as its contract wants.
struct sharedinputs : filesystem {
  explicit sharedinputs(filesystem& inner) : inner(inner) {}
  filesystem& inner;
  std::mutex lock;

  std::string workingdirectory() override { return inner.workingdirectory(); }
  int openinput(const std::string& path, inputfailure& failure) override {
    std::lock_guard<std::mutex> held(lock);
    return inner.openinput(path, failure);
  }
  long readinput(int handle, char* buffer, std::size_t size, std::string& error) override {
    std::lock_guard<std::mutex> held(lock);
    return inner.readinput(handle, buffer, size, error);
  }
  void closeinput(int handle) override {
    std::lock_guard<std::mutex> held(lock);
    inner.closeinput(handle);
  }
  fileidentity inputidentity(int handle, std::string& error) override {
    std::lock_guard<std::mutex> held(lock);
    return inner.inputidentity(handle, error);
  }
  int opendirectory(const std::string& path) override { return inner.opendirectory(path); }
  void closedirectory(int handle) override { inner.closedirectory(handle); }
  listresult listdirectory(const std::string& path, std::vector<std::string>& names,
                           std::string& error) override {
    return inner.listdirectory(path, names, error);
  }
  std::size_t handlelimit() override { return inner.handlelimit(); }
  measured measureat(int dirhandle, const char* name, std::uint64_t& length,
                     std::string& error) override {
    return inner.measureat(dirhandle, name, length, error);
  }
  int lockwriting(const std::string& directory, bool wait) override {
    return inner.lockwriting(directory, wait);
  }
  void removestaletemps(int lock) override { inner.removestaletemps(lock); }
  void unlockwriting(int handle) override { inner.unlockwriting(handle); }
  int beginreplace(const std::string& path, std::string& error) override {
    return inner.beginreplace(path, error);
  }
  bool writereplace(int handle, std::string_view data, std::string& error) override {
    return inner.writereplace(handle, data, error);
  }
  bool commitreplace(int handle, std::string& error, ownershiplost& lost) override {
    return inner.commitreplace(handle, error, lost);
  }
  void abandonreplace(int handle) override { inner.abandonreplace(handle); }
};

// What one thread keeps from log to log.
struct reader {
  logfile file;
  datecache dates;
  synchronetsession synchronet;
  wwivsession wwiv;
};

void problem(readlog& log, std::uint64_t lineno, std::string_view reason) {
  ++log.notunderstood;
  if (log.problems.size() < keptproblems) log.problems.push_back({lineno, reason});
}

// Reads the log at path whole into log.
void readone(const std::string& path, const dailysettings& settings, filesystem& files,
             reader& state, readlog& log) {
  log.result = readlog::outcome::read;
  log.error.clear();
  log.runs.clear();
  log.bytes.clear();
  log.problems.clear();
  log.notunderstood = log.downloads = log.uploads = 0;
  inputfailure failure;
  if (!openlogfile(state.file, files, path, failure)) {
    log.result = readlog::outcome::notopened;
    log.error = failure.error;
    return;
  }
  state.synchronet = {};
  state.wwiv = {};
  std::string_view text;
  for (;;) {
    logstatus status = readlogline(state.file, text);
    if (status == logstatus::end) break;
    if (status == logstatus::error) {
      log.result = readlog::outcome::readfailed;
      log.error = state.file.error;
      break;
    }
    if (status == logstatus::toolong) {
      problem(log, state.file.lineno, "a line longer than any the package writes");
      continue;
    }
    lineresult result;
    if (settings.format == logformat::synchronet) {
      if (!synchronetmayread(text)) continue;
      result = readsynchronetline(state.synchronet, text);
    } else {
      result = readwwivline(state.wwiv, text);
    }
    if (result.what == lineresult::kind::unreadable) {
      problem(log, state.file.lineno, result.reason);
      continue;
    }
    if (result.what != lineresult::kind::transfer) continue;
    if (settings.since && result.item.when < *settings.since) continue;
    std::string_view why = unwritable(result.item);
    if (!why.empty()) {
      problem(log, state.file.lineno, why);
      continue;
    }
    ++(result.item.tag == 'D' ? log.downloads : log.uploads);
    appendtransferline(log.bytes, result.item, state.dates);
    if (log.runs.empty() || log.runs.back().when != result.item.when)
      log.runs.push_back({result.item.when, 0});
    log.runs.back().end = log.bytes.size();
  }
  closelogfile(state.file);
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
        readone(paths[i], settings, shared, state, slots[i % slots.size()]);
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
    readone(paths[i], settings, files, state, log);
    if (!take(i, log)) return;
  }
}

}  // namespace

void readdailylogs(const std::vector<std::string>& paths, const dailysettings& settings,
                   filesystem& files, const std::function<bool(std::size_t, readlog&)>& take) {
  unsigned threads = settings.threads;
  if (threads == 0) threads = std::min(usablecpus(), mostthreads);
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, paths.size()));
  if (threads <= 1) return readinturn(paths, settings, files, take);
  readerpool pool(paths, settings, files, 2 * threads);
  // Fewer threads than asked for read the logs all the same; with none, the
  // caller reads them.
  if (pool.start(threads) == 0) return readinturn(paths, settings, files, take);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    bool more = take(i, pool.wait(i));
    pool.taken(i, more);
    if (!more) return;
  }
}
