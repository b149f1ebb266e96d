/*
 * Starts and joins one pthread per smallthread. The body and its argument travel in a
 * heap-allocated start, which the new thread copies and frees; the pthread_t stays on the heap
 * behind thread.system until the join frees it.
 */
#include "platform/smallthread.h"

#include <new>
#include <pthread.h>
#include <unistd.h>

namespace {

struct start {
  void (*body)(void*);
  void* argument;
};

void* run(void* given) {
  start what = *static_cast<start*>(given);
  // Freed before the body runs, so the starter need not know when the thread has read it.
  delete static_cast<start*>(given);
  what.body(what.argument);
  return nullptr;
}

}  // namespace

bool startsmallthread(smallthread& thread, void (*body)(void*), void* argument) {
  thread.system = nullptr;
  std::size_t stack = smallstackbytes();
  // Some systems (arm64) want more than the minimum of others.
  long least = sysconf(_SC_THREAD_STACK_MIN);
  if (least > 0 && stack < static_cast<std::size_t>(least)) stack = static_cast<std::size_t>(least);
  start* what = new (std::nothrow) start{body, argument};
  pthread_t* handle = new (std::nothrow) pthread_t;
  pthread_attr_t attributes;
  bool made = what && handle && pthread_attr_init(&attributes) == 0;
  if (made) {
    made = pthread_attr_setstacksize(&attributes, stack) == 0 &&
           pthread_create(handle, &attributes, run, what) == 0;
    pthread_attr_destroy(&attributes);
  }
  // No thread took over what, so both allocations are still owned here; deleting a null one does
  // nothing.
  if (!made) {
    delete what;
    delete handle;
    return false;
  }
  thread.system = handle;
  return true;
}

void joinsmallthread(smallthread& thread) {
  if (!thread.system) return;
  pthread_t* handle = static_cast<pthread_t*>(thread.system);
  pthread_join(*handle, nullptr);  // fails only for a thread not joinable: not ours
  delete handle;
  thread.system = nullptr;
}
