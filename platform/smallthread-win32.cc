/*
 * Starts and joins a Windows thread, whose handle thread.system holds from CreateThread until the
 * join closes it. The body and its argument reach run in a heap-allocated start, which belongs to
 * the new thread once CreateThread succeeds.
 */
#include "platform/smallthread.h"

#include <new>
#include <windows.h>

namespace {

struct start {
  void (*body)(void*);
  void* argument;
};

DWORD WINAPI run(LPVOID given) {
  start what = *static_cast<start*>(given);
  delete static_cast<start*>(given);
  what.body(what.argument);
  return 0;
}

}  // namespace

bool startsmallthread(smallthread& thread, void (*body)(void*), void* argument) {
  thread.system = nullptr;
  start* what = new (std::nothrow) start{body, argument};
  if (!what) return false;
  // The size reserved, not committed: the stack's address space is what
  // is kept small.
  HANDLE handle = CreateThread(nullptr, smallstackbytes(), run, what,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!handle) {
    delete what;
    return false;
  }
  thread.system = handle;
  return true;
}

void joinsmallthread(smallthread& thread) {
  if (!thread.system) return;
  // The wait comes first because closing a handle neither waits for its thread nor ends it.
  WaitForSingleObject(static_cast<HANDLE>(thread.system), INFINITE);
  CloseHandle(static_cast<HANDLE>(thread.system));
  thread.system = nullptr;
}
