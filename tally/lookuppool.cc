#include "tally/lookuppool.h"

#include <algorithm>
#include <new>

#include "platform/cpus.h"

namespace {

// More workers than this only queue up in the kernel, or at the file
// server, behind each other: on a share 64 were no faster than 32.
constexpr unsigned mostlookupthreads = 32;

// Names handed to the workers at once. Handing each over alone costs the
// asker a lock and a wake-up per name, more than a local look-up takes.
constexpr std::size_t handoverbatch = 16;

// The share of the process's handle limit the workers may hold at once:
// the directory list keeps a quarter, the writing batch a sixteenth.
constexpr std::size_t handleshare = 8;

}  // namespace

// Look-ups wait on the disk or the file server far more than they
// compute: on a share, two workers on two processors took seven times as
// long as 32, sixteen per processor as long as 32; on a local disk the
// count hardly matters, as idle workers sleep.
constexpr unsigned workersperprocessor = 16;

unsigned defaultlookupthreads() {
  return std::min(usablecpus() * workersperprocessor, mostlookupthreads);
}

lookuppool::lookuppool(const dirlist& directories, filesystem& filesystem, unsigned count)
    : list(directories), files(filesystem) {
  std::size_t handles = std::max<std::size_t>(files.handlelimit() / handleshare, 1);
  threads = static_cast<unsigned>(std::clamp<std::size_t>(count, 1, handles));
  mostbusy = threads;
}

lookuppool::~lookuppool() { stop(); }

void lookuppool::work(void* pool) { static_cast<lookuppool*>(pool)->answer(); }

// A worker: takes names while there are any and fewer look-ups are under
// way than may be, answers them, and sleeps when there are none. A
// look-up out of handles or memory goes back to the front, to be asked
// again with fewer under way at once (at most as many as are under way
// still, and one fewer than were allowed); where it ran alone there is no
// fewer to try, and the run has failed.
void lookuppool::answer() {
  std::string path;  // lookupsize's scratch, one per worker
  lookupfailure failure;
  std::unique_lock<std::mutex> guard(lock);
  try {
    for (;;) {
      changed.wait(guard, [this] {
        return stopping || runfailed || (!jobs.empty() && busy < mostbusy);
      });
      if (stopping || runfailed) return;
      lookupjob job = std::move(jobs.front());
      jobs.pop_front();
      // Taken while only one may be under way, it runs alone: nothing else
      // starts until it is done.
      bool alone = mostbusy == 1;
      busy += 1;
      guard.unlock();
      std::uint64_t length = 0;
      lookupstatus status = lookupstatus::failed;
      bool memory = false;
      std::exception_ptr other;  // anything else that ended the look-up
      try {
        status = lookupsize(list, files, job.name, path, length, failure);
      } catch (const std::bad_alloc&) {
        status = lookupstatus::exhausted;
        memory = true;
      } catch (...) {
        other = std::current_exception();
      }
      guard.lock();
      busy -= 1;
      if (other) {
        if (!thrown) thrown = other;
        changed.notify_all();
        return;
      }
      if (status == lookupstatus::answered) {
        results.push_back({job.number, length});
        if (askerwaits) changed.notify_all();
        continue;
      }
      if (status == lookupstatus::exhausted && !alone) {
        mostbusy = std::max(std::min(mostbusy - 1, busy), 1u);
        jobs.push_front(std::move(job));
        continue;
      }
      if (memory) {
        thrown = std::make_exception_ptr(std::bad_alloc());
      } else {
        runfailed = true;
        why = failure;
      }
      changed.notify_all();
      return;
    }
  } catch (...) {
    // Memory ran out keeping the books (the guard is held here: nothing
    // that throws runs without it): the asker meets it at its next look at
    // the results.
    if (!thrown) thrown = std::current_exception();
    changed.notify_all();
  }
}

// Starts workers while fewer run than the pool's count and the names
// outstanding. When the system gives no more threads, the workers there
// are do the rest.
void lookuppool::startworkers() {
  // Room first: a thread started must be kept, to be joined.
  workers.reserve(threads);
  while (workers.size() < threads && workers.size() < outstanding) {
    smallthread worker;
    if (!startsmallthread(worker, work, this)) {
      threads = static_cast<unsigned>(workers.size());
      return;
    }
    workers.push_back(worker);
  }
}

void lookuppool::handover() {
  if (asking.empty()) return;
  {
    std::lock_guard<std::mutex> guard(lock);
    for (lookupjob& job : asking) jobs.push_back(std::move(job));
  }
  asking.clear();
  changed.notify_one();
}

// With no worker (none could be started, or the pool is stopped) the
// asker looks the name up itself; no fewer look-ups at once can be tried.
void lookuppool::lookuphere(std::uint32_t number, std::string_view name) {
  std::string path;
  std::uint64_t length = 0;
  lookupfailure failure;
  lookupstatus status = lookupsize(list, files, name, path, length, failure);
  std::lock_guard<std::mutex> guard(lock);
  if (status == lookupstatus::answered) {
    results.push_back({number, length});
  } else if (!runfailed) {
    runfailed = true;
    why = std::move(failure);
  }
}

void lookuppool::asklength(std::uint32_t number, std::string_view name) {
  outstanding += 1;
  if (workers.empty()) startworkers();
  if (workers.empty()) {
    lookuphere(number, name);
    return;
  }
  asking.push_back({number, std::string(name)});
  if (asking.size() >= handoverbatch) {
    startworkers();
    handover();
  }
}

// Moves the finished results to out, under the lock; notes a failure.
std::size_t lookuppool::takeresults(std::vector<lookupresult>& out) {
  if (thrown) std::rethrow_exception(thrown);
  if (runfailed && !runfailedseen) {
    runfailedseen = true;
    failedwhy = why;
  }
  std::size_t taken = results.size();
  out.insert(out.end(), results.begin(), results.end());
  results.clear();
  outstanding -= taken;
  return taken;
}

std::size_t lookuppool::takelengths(std::vector<lookupresult>& out) {
  startworkers();
  handover();
  std::lock_guard<std::mutex> guard(lock);
  return takeresults(out);
}

std::size_t lookuppool::waitlengths(std::vector<lookupresult>& out) {
  if (outstanding == 0 || runfailedseen) return 0;
  startworkers();
  handover();
  std::unique_lock<std::mutex> guard(lock);
  askerwaits = true;
  changed.wait(guard, [this] { return !results.empty() || thrown || runfailed; });
  askerwaits = false;
  return takeresults(out);
}

void lookuppool::stop() {
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
    outstanding -= jobs.size() + asking.size();
    jobs.clear();
  }
  asking.clear();
  changed.notify_all();
  for (smallthread& worker : workers) joinsmallthread(worker);
  workers.clear();
  threads = 0;
}
