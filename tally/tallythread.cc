/*
 * Credits batches on a second thread, fed through a bounded queue. sendbatch moves a batch into
 * waiting; the worker credits it, clears it and returns it through spare, from where sendbatch
 * hands it back for refilling. One mutex guards both queues and the flags. starttally comes first,
 * endtally after the last sendbatch.
 */
#include "tally/tallythread.h"

namespace {

// Batches on their way at once: the scan runs at most this far ahead of
// the tally, so what waits between them stays small.
constexpr std::size_t mostbatches = 4;

// Credits the batches in the order they came, then waits for the last
// look-ups.
void tallybatches(tallythread& tally) {
  linecredit& credit = *tally.credit;
  std::unique_lock<std::mutex> guard(tally.lock);
  for (;;) {
    tally.changed.wait(guard, [&tally] {
      return !tally.waiting.empty() || tally.ended || tally.abandoned;
    });
    if (tally.abandoned) return;
    // Empty here means ended is set, so batches queued before endtally are still credited.
    if (tally.waiting.empty()) break;
    countedlines batch = std::move(tally.waiting.front());
    tally.waiting.pop_front();
    // The batch is now this thread's own, so the scan can queue more while it is credited.
    guard.unlock();
    creditcounted(credit, batch);
    clearcounted(batch);
    bool failed = credit.pool.failed();
    guard.lock();
    tally.spare.push_back(std::move(batch));
    tally.lookupfailed = failed;
    tally.changed.notify_all();
    if (failed) return;
  }
  guard.unlock();
  finishcredit(credit);
}

void tallyworker(void* given) {
  tallythread& tally = *static_cast<tallythread*>(given);
  try {
    tallybatches(tally);
  } catch (...) {
    // Unwinding has already released the guard in tallybatches, so this lock cannot deadlock.
    std::lock_guard<std::mutex> guard(tally.lock);
    tally.failure = std::current_exception();
    tally.changed.notify_all();
  }
}

}  // namespace

tallythread::~tallythread() {
  if (!thread.system) return;
  {
    std::lock_guard<std::mutex> guard(lock);
    abandoned = true;
  }
  changed.notify_all();
  joinsmallthread(thread);
}

bool starttally(tallythread& tally, linecredit& credit) {
  tally.credit = &credit;
  return startsmallthread(tally.thread, tallyworker, &tally);
}

bool sendbatch(tallythread& tally, countedlines& batch) {
  std::unique_lock<std::mutex> guard(tally.lock);
  tally.changed.wait(guard, [&tally] {
    // After either failure the worker takes no more batches, so a full queue would never drain.
    return tally.waiting.size() < mostbatches || tally.failure || tally.lookupfailed;
  });
  if (tally.failure) std::rethrow_exception(tally.failure);
  if (tally.lookupfailed) return false;
  tally.waiting.push_back(std::move(batch));
  batch = countedlines();
  if (!tally.spare.empty()) {
    batch = std::move(tally.spare.back());
    tally.spare.pop_back();
  }
  tally.changed.notify_all();
  return true;
}

void endtally(tallythread& tally) {
  {
    std::lock_guard<std::mutex> guard(tally.lock);
    tally.ended = true;
  }
  tally.changed.notify_all();
  joinsmallthread(tally.thread);
  // The worker has ended, so failure is read without the lock.
  if (tally.failure) std::rethrow_exception(tally.failure);
}
