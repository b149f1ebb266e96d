#pragma once
// File lengths looked up on worker threads while the scan goes on. Look-ups
// of different names are independent, so the kernel, or the server of a
// network share, can answer many at once; the asker only hands names over
// and takes the lengths back. Every member function is called from one
// thread, the asker's; the workers share the directory list and the file
// system, which they only read and ask.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/smallthread.h"
#include "tally/dirlist.h"
#include "tally/lookupsize.h"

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

/// The worker count a run takes: 32, or fewer where the process may use
/// fewer processors than that. The look-ups wait on the disk or the file
/// server far more than they compute; a worker with nothing to do sleeps.
unsigned defaultlookupthreads();

class lookuppool {
 public:
  /// A pool of at most threads workers (at least one), none started yet.
  /// Each holds at most one file handle at a time, and together no more
  /// than an eighth of the process's handle limit, so the workers are
  /// fewer under a low limit.
  lookuppool(const dirlist& list, filesystem& files, unsigned threads);
  /// Stops the pool as stop does: no worker outlives it.
  ~lookuppool();
  lookuppool(const lookuppool&) = delete;
  lookuppool& operator=(const lookuppool&) = delete;

  /// Asks for the look-up of name, as lookupsize does it, under number.
  /// Names are handed to the workers a few at a time, each handful waking
  /// one; takelengths and waitlengths hand over the rest. Workers start as
  /// names are handed over, up to the pool's count; where none runs (the
  /// system gave no thread, or the pool is stopped) the look-up is done
  /// here, before returning.
  void asklength(std::uint32_t number, std::string_view name);
  /// Hands every name asked over to the workers and appends the results
  /// finished so far to out without waiting. Returns how many were taken.
  /// Memory that ran out on a worker when no fewer workers could go on is
  /// thrown again here, on the asker's thread, by this and waitlengths.
  std::size_t takelengths(std::vector<lookupresult>& out);
  /// Hands every name asked over, waits until at least one result has
  /// finished, then takes them as takelengths does. Returns 0 at once when
  /// nothing is outstanding, and when a look-up has failed.
  std::size_t waitlengths(std::vector<lookupresult>& out);
  /// Drops the look-ups not yet begun, waits for those under way and ends
  /// the workers; results already finished can still be taken.
  void stop();
  /// Whether a look-up failed for a reason of the run (out of handles or
  /// memory with no fewer look-ups at once left to try, an I/O error), as
  /// takelengths or waitlengths last found. No length comes after it: the
  /// run cannot be finished.
  bool failed() const { return runfailedseen; }
  /// Which look-up failed and why, once failed().
  const lookupfailure& failure() const { return failedwhy; }

 private:
  static void work(void* pool);
  void answer();
  void handover();
  void startworkers();
  std::size_t takeresults(std::vector<lookupresult>& out);
  void lookuphere(std::uint32_t number, std::string_view name);

  const dirlist& list;
  filesystem& files;
  // The asker's own.
  unsigned threads;               // workers to start at most
  std::size_t outstanding = 0;    // asked and not yet taken back
  std::vector<lookupjob> asking;  // asked, not yet handed over
  std::vector<smallthread> workers;
  bool runfailedseen = false;
  lookupfailure failedwhy;

  std::mutex lock;                  // guards what follows
  std::condition_variable changed;  // names handed over, results for a waiting asker, the end
  std::deque<lookupjob> jobs;
  std::vector<lookupresult> results;
  unsigned busy = 0;      // look-ups under way
  unsigned mostbusy = 0;  // at once; lowered when handles or memory run out
  bool askerwaits = false;
  bool stopping = false;
  bool runfailed = false;
  lookupfailure why;
  std::exception_ptr thrown;  // memory that ran out, for the asker
};
