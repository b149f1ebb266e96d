#pragma once
// The thread that credits the counted lines while the scan reads on, so
// that the user table's memory, which at 10^5 users no cache holds, is not
// waited on between one line and the next. The scan hands the lines over
// in batches, in log order.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/smallthread.h"
#include "tally/countedlines.h"

/// The batches on their way from the scan to the tally thread, and the
/// thread itself. Used from the scan's thread only, through the functions
/// below. A scan that ends by an exception (memory ran out) tells the
/// thread to stop and waits for it, so it never outlives the scan; a tally
/// that runs out of memory leaves that for the scan's thread, which meets
/// it at the next batch it hands over.
struct tallythread {
  tallythread() = default;
  tallythread(const tallythread&) = delete;
  tallythread& operator=(const tallythread&) = delete;
  /// Stops the thread at once, if it runs, and waits for it.
  ~tallythread();

  linecredit* credit = nullptr;
  std::mutex lock;
  std::condition_variable changed;   // a batch came or was credited; the scan ended
  std::deque<countedlines> waiting;  // in log order
  std::vector<countedlines> spare;   // credited, to be filled again
  bool ended = false;                // no more batches come
  bool abandoned = false;            // the scan gave up: stop at once
  bool lookupfailed = false;         // a look-up failed: nothing more can be credited
  std::exception_ptr failure;        // what ended the tally
  smallthread thread;
};

/// Starts the tally thread, crediting into credit. Returns false when the
/// system gives no thread; the caller then credits on its own thread.
bool starttally(tallythread& tally, linecredit& credit);
/// Hands batch to the tally thread, first waiting while it is a few batches
/// behind, and leaves an empty batch in its place. Returns false once a
/// look-up has failed for a reason of the run: the scan may stop. Memory
/// that ran out on the tally thread is thrown again here.
bool sendbatch(tallythread& tally, countedlines& batch);
/// Tells the tally thread that no more batches come and waits until it has
/// credited them all and every look-up is back (or one failed). Memory
/// that ran out on the tally thread is thrown again here.
void endtally(tallythread& tally);
