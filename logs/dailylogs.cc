#include "logs/dailylogs.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "logs/logfile.h"

namespace {

// Up to six threads: each reads its own log at once, and with six a year's
// conversion takes little more than reading it (bench/README.md); more pay
// little, and each holds a buffer and a log read ahead.
constexpr unsigned mostthreads = 6;

// The inputs of a file system shared by the reading threads: inputs are
// opened and closed one at a time, and read at once (each thread its own)
// while none is, as look-ups are made.
struct sharedinputs : filesystem {
  explicit sharedinputs(filesystem& inner) : inner(inner) {}
  filesystem& inner;
  std::shared_mutex lock;

  std::string workingdirectory() override { return inner.workingdirectory(); }
  int openinput(const std::string& path, inputfailure& failure) override {
    std::unique_lock<std::shared_mutex> held(lock);
    return inner.openinput(path, failure);
  }
  long readinput(int handle, char* buffer, std::size_t size, std::string& error) override {
    std::shared_lock<std::shared_mutex> held(lock);
    return inner.readinput(handle, buffer, size, error);
  }
  void closeinput(int handle) override {
    std::unique_lock<std::shared_mutex> held(lock);
    inner.closeinput(handle);
  }
  fileidentity inputidentity(int handle, std::string& error) override {
    std::unique_lock<std::shared_mutex> held(lock);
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
};

void problem(readlog& log, std::uint64_t lineno, std::string_view reason) {
  ++log.notunderstood;
  if (log.problems.size() < keptproblems) log.problems.push_back({lineno, reason});
}

// A transfer read: checked and taken in, or a problem.
void taketransfer(const dailysettings& settings, reader& state, readlog& log,
                  std::uint64_t lineno, const transfer& item) {
  if (settings.since && item.when < *settings.since) return;
  std::string_view why = unwritable(item);
  if (!why.empty()) {
    problem(log, lineno, why);
    return;
  }
  ++(item.tag == 'D' ? log.downloads : log.uploads);
  appendtransferline(log.bytes, item, state.dates);
  if (log.runs.empty() || log.runs.back().when != item.when) log.runs.push_back({item.when, 0});
  log.runs.back().end = log.bytes.size();
}

// The lines a WWIV reader settled after reading them.
void takesettled(const dailysettings& settings, reader& state, readlog& log) {
  std::vector<wwivsettled>& settled = log.state.wwiv.settled;
  for (const wwivsettled& each : settled) {
    if (each.credited) taketransfer(settings, state, log, each.lineno, each.item.view());
    else problem(log, each.lineno, each.reason);
  }
  settled.clear();
}

// Reads the log at path into log, from start on.
void readone(const std::string& path, const logstate& start, const dailysettings& settings,
             filesystem& files, reader& state, readlog& log) {
  log.result = readlog::outcome::read;
  log.error.clear();
  log.runs.clear();
  log.bytes.clear();
  log.problems.clear();
  log.notunderstood = log.downloads = log.uploads = 0;
  log.state = start;
  inputfailure failure;
  if (!openlogfile(state.file, files, path, failure, start.offset, start.lineno)) {
    log.result = readlog::outcome::notopened;
    log.error = failure.error;
    return;
  }
  std::string_view text;
  for (;;) {
    logstatus status = readlogline(state.file, text);
    if (status == logstatus::end) break;
    if (status == logstatus::error) {
      log.result = readlog::outcome::readfailed;
      log.error = state.file.error;
      break;
    }
    log.state.lineno = state.file.lineno;
    log.state.offset = logoffset(state.file);
    if (status == logstatus::toolong) {
      problem(log, state.file.lineno, "a line longer than any the package writes");
      continue;
    }
    lineresult result = readformatline(settings.format, log.state, text);
    if (!log.state.wwiv.settled.empty()) takesettled(settings, state, log);
    if (result.what == lineresult::kind::unreadable) problem(log, state.file.lineno, result.reason);
    else if (result.what == lineresult::kind::transfer)
      taketransfer(settings, state, log, state.file.lineno, result.item);
  }
  closelogfile(state.file);
  if (log.result != readlog::outcome::read) return;
  endformatlog(settings.format, log.state);
  takesettled(settings, state, log);
  if (!formatknown(settings.format, log.state)) log.result = readlog::outcome::unknown;
  // Lines settled late come after those read after them.
  std::stable_sort(log.problems.begin(), log.problems.end(),
                   [](const readlog::problem& a, const readlog::problem& b) {
                     return a.lineno < b.lineno;
                   });
}

const logstate& startof(const dailysettings& settings, std::size_t i) {
  static const logstate fromthestart;
  return i < settings.from.size() ? settings.from[i] : fromthestart;
}

}  // namespace

void readdailylogs(const std::vector<std::string>& paths, const dailysettings& settings,
                   filesystem& files, const std::function<bool(std::size_t, readlog&)>& take) {
  unsigned threads = settings.threads;
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, mostthreads);
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, paths.size()));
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
