#pragma once
// File lengths looked up on worker threads while the scan goes on. Look-ups
// of different names are independent, so the kernel, or the server of a
// network share, can answer many at once; the asker only hands names over
// and takes the lengths back. Every function here is called from one
// thread, the asker's; the workers share the directory list and the file
// system, which they only read and ask.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "tally/dirlist.h"

/// A name to look up, under the number the scan knows it by.
struct lookupjob {
  std::uint32_t number = 0;
  std::string name;
};

/// The length lookupsize gave for a name.
struct lookupresult {
  std::uint32_t number = 0;
  std::uint64_t length = 0;
};

/// A look-up (one name, all its directories) slower than this, in
/// nanoseconds, waits on a file server rather than the processor: a local
/// one takes tens of microseconds.
inline constexpr std::uint64_t slowlookupnanos = 500000;

struct lookuppool {
  const dirlist& list;
  filesystem& files;
  unsigned mostthreads;      // workers while look-ups are quick
  unsigned mostslowthreads;  // workers once they are slow (a share)
  std::uint64_t slownanos;   // slower than this on average is slow
  std::size_t outstanding = 0;     // asked and not yet taken back
  std::vector<lookupjob> asking;   // asked, not yet handed to the workers

  std::mutex lock;  // guards jobs, results, failure and stopping; lookupnanos is written under it
  std::condition_variable jobwaiting;     // a job is queued, or the pool stops
  std::condition_variable resultwaiting;  // a result is there to take
  std::deque<lookupjob> jobs;
  std::vector<lookupresult> results;
  std::atomic<std::size_t> ready{0};  // results.size(), for a look without the lock
  std::atomic<std::uint64_t> lookupnanos{0};  // a running mean of one look-up's time
  std::exception_ptr failure;         // what ended a worker (memory ran out)
  bool stopping = false;
  std::vector<std::thread> workers;

  /// A pool of at most threads workers (at least one), or slowthreads
  /// once a look-up takes more than slow nanoseconds on average; none
  /// started yet.
  lookuppool(const dirlist& directories, filesystem& filesystem, unsigned threads,
             unsigned slowthreads, std::uint64_t slow = slowlookupnanos);
  /// Stops the pool as stoplookuppool does: no worker outlives it.
  ~lookuppool();
  lookuppool(const lookuppool&) = delete;
  lookuppool& operator=(const lookuppool&) = delete;
};

/// The worker count a run starts with: one per core, at most 32 (1 when
/// the number of cores is not known).
unsigned defaultlookupthreads();
/// The worker count a run grows to when look-ups are slow: 32. Waiting on
/// a file server, not a processor, more workers than cores still help.
unsigned slowlookupthreads();

/// Asks for the look-up of name, as lookupsize does it, under number. Names
/// are handed to the workers a few at a time (takelengths and waitlengths
/// hand over the rest). This and they start workers while fewer run than
/// the pool's threads and the look-ups outstanding; where none runs (none
/// could be started, or the pool is stopped) the look-up is done here,
/// before returning.
void asklength(lookuppool& pool, std::uint32_t number, std::string_view name);
/// Hands every name asked over to the workers and appends the results
/// finished so far to out without waiting. Returns how many were taken (0
/// when none has finished). What ended a worker (memory that ran out) is
/// thrown again here, on the asker's thread, by this and by waitlengths.
std::size_t takelengths(lookuppool& pool, std::vector<lookupresult>& out);
/// Hands every name asked over to the workers, waits until at least one
/// result has finished, then takes them as takelengths does. Returns 0 at
/// once when nothing is outstanding.
std::size_t waitlengths(lookuppool& pool, std::vector<lookupresult>& out);
/// Drops the look-ups not yet begun, waits for those under way and ends the
/// workers; results already finished can still be taken.
void stoplookuppool(lookuppool& pool);
