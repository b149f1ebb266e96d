#include "tally/lookuppool.h"

#include <algorithm>
#include <system_error>

#include "tally/lookupsize.h"

namespace {

// More workers than this only queue up in the kernel, or at the file
// server, behind each other: on a share 64 were no faster than 32.
constexpr unsigned mostlookupthreads = 32;

// About what waking a sleeping worker costs, in nanoseconds.
constexpr std::uint64_t wakeupnanos = 50000;


// Names handed to the workers at once. Handing each over alone costs the
// asker a lock and a wake-up per name, more than a local look-up takes.
constexpr std::size_t handoverbatch = 16;

void handover(lookuppool& pool) {
  if (pool.asking.empty()) return;
  bool first = false;
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    first = pool.jobs.empty();
    for (lookupjob& job : pool.asking) pool.jobs.push_back(std::move(job));
  }
  pool.asking.clear();
  if (first) pool.jobwaiting.notify_one();
}

void addresult(lookuppool& pool, lookupresult result) {
  pool.results.push_back(result);
  pool.ready.store(pool.results.size(), std::memory_order_release);
  pool.resultwaiting.notify_one();
}

void takeresults(lookuppool& pool, std::vector<lookupresult>& out) {
  out.insert(out.end(), pool.results.begin(), pool.results.end());
  pool.outstanding -= pool.results.size();
  pool.results.clear();
  pool.ready.store(0, std::memory_order_relaxed);
}

void answerlookups(lookuppool& pool) {
  std::string path;  // lookupsize's scratch, one per worker
  std::unique_lock<std::mutex> guard(pool.lock);
  for (;;) {
    pool.jobwaiting.wait(guard, [&pool] { return pool.stopping || !pool.jobs.empty(); });
    if (pool.stopping) return;
    lookupjob job = std::move(pool.jobs.front());
    pool.jobs.pop_front();
    // The scan wakes one worker when jobs start to wait. A worker that
    // leaves more behind than it would get through in the time another
    // takes to wake up wakes the next: a burst of slow look-ups (a share)
    // soon has every worker on it, while look-ups quicker than a wake-up
    // (a local disk, an empty dlpath file) are not spread at a loss.
    if (pool.jobs.size() * pool.lookupnanos.load(std::memory_order_relaxed) > wakeupnanos) {
      pool.jobwaiting.notify_one();
    }
    guard.unlock();
    auto start = std::chrono::steady_clock::now();
    std::uint64_t length = lookupsize(pool.list, pool.files, job.name, path);
    auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - start);
    guard.lock();
    std::uint64_t mean = pool.lookupnanos.load(std::memory_order_relaxed);
    auto sample = static_cast<std::uint64_t>(took.count());
    mean = mean == 0 ? sample : (mean * 7 + sample) / 8;
    pool.lookupnanos.store(mean, std::memory_order_relaxed);
    addresult(pool, {job.number, length});
  }
}

// A worker that runs out of memory leaves that for the asker, whose own
// thread meets it at the next look at the results (the run then ends with
// its message), and stops.
void lookupworker(lookuppool& pool) {
  try {
    answerlookups(pool);
  } catch (...) {
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.failure = std::current_exception();
    pool.resultwaiting.notify_all();
  }
}

// Starts one more worker. Returns false when the system refuses a thread.
bool startworker(lookuppool& pool) {
  try {
    pool.workers.emplace_back(lookupworker, std::ref(pool));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

// Starts workers while fewer run than the look-ups waiting could use, up
// to the pool's count for quick or for slow look-ups. When the system
// gives no more threads, the workers there are do the rest.
void growpool(lookuppool& pool) {
  bool slow = pool.lookupnanos.load(std::memory_order_relaxed) > pool.slownanos;
  unsigned most = slow ? pool.mostslowthreads : pool.mostthreads;
  while (pool.workers.size() < most && pool.workers.size() < pool.outstanding) {
    if (!startworker(pool)) {
      pool.mostthreads = pool.mostslowthreads = static_cast<unsigned>(pool.workers.size());
      return;
    }
  }
}

}  // namespace

lookuppool::lookuppool(const dirlist& directories, filesystem& filesystem, unsigned threads,
                       unsigned slowthreads, std::uint64_t slow)
    : list(directories),
      files(filesystem),
      mostthreads(std::max(threads, 1u)),
      mostslowthreads(std::max(slowthreads, mostthreads)),
      slownanos(slow) {}

lookuppool::~lookuppool() { stoplookuppool(*this); }

unsigned defaultlookupthreads() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, mostlookupthreads);
}

unsigned slowlookupthreads() { return mostlookupthreads; }

void asklength(lookuppool& pool, std::uint32_t number, std::string_view name) {
  pool.outstanding += 1;
  growpool(pool);
  // With no worker at all (none could be started, or the pool is stopped)
  // the asker looks the name up itself.
  if (pool.workers.empty()) {
    std::string path;
    std::uint64_t length = lookupsize(pool.list, pool.files, name, path);
    std::lock_guard<std::mutex> guard(pool.lock);
    addresult(pool, {number, length});
    return;
  }
  pool.asking.push_back({number, std::string(name)});
  if (pool.asking.size() >= handoverbatch) handover(pool);
}

std::size_t takelengths(lookuppool& pool, std::vector<lookupresult>& out) {
  growpool(pool);
  handover(pool);
  // Most calls find nothing new: looking costs no lock then.
  if (pool.ready.load(std::memory_order_acquire) == 0) return 0;
  std::lock_guard<std::mutex> guard(pool.lock);
  if (pool.failure) std::rethrow_exception(pool.failure);
  std::size_t taken = pool.results.size();
  takeresults(pool, out);
  return taken;
}

std::size_t waitlengths(lookuppool& pool, std::vector<lookupresult>& out) {
  if (pool.outstanding == 0) return 0;
  growpool(pool);
  handover(pool);
  std::unique_lock<std::mutex> guard(pool.lock);
  pool.resultwaiting.wait(guard, [&pool] { return !pool.results.empty() || pool.failure; });
  if (pool.failure) std::rethrow_exception(pool.failure);
  std::size_t taken = pool.results.size();
  takeresults(pool, out);
  return taken;
}

void stoplookuppool(lookuppool& pool) {
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.stopping = true;
    pool.outstanding -= pool.jobs.size() + pool.asking.size();
    pool.jobs.clear();
  }
  pool.asking.clear();
  pool.jobwaiting.notify_all();
  for (std::thread& worker : pool.workers) worker.join();
  pool.workers.clear();
  pool.mostthreads = pool.mostslowthreads = 0;
}
