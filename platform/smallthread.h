#pragma once
// Threads with small stacks. The programs' threads (the look-up workers,
// the tally) call a few levels deep and keep their data on the heap, so
// the system's default stack (8 MiB of address space each on Linux) only
// costs room: under a limit on address space (ulimit -v) a few dozen
// default threads no longer fit, where a few dozen small ones do.

#include <cstddef>

/// The stack each small thread gets: 256 KiB, more under the sanitizers,
/// whose checks make every frame larger.
std::size_t smallstackbytes();

/// A thread started by startsmallthread, or none.
struct smallthread {
  void* system = nullptr;  // the system's thread, owned: join it once
};

/// Starts body(argument) on a new thread with a small stack. Returns false
/// when the system gives no thread (out of memory or address space, a
/// limit on threads); thread is then none.
bool startsmallthread(smallthread& thread, void (*body)(void*), void* argument);
/// Waits for a thread started by startsmallthread to end; it is none then.
/// Does nothing to none.
void joinsmallthread(smallthread& thread);
