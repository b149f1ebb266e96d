#pragma once
// A file system whose look-ups answer after a random delay, so that
// look-ups made at once finish in an order of their own; everything else
// goes straight to the file system it wraps. It also counts the look-ups,
// records how many were under way at once, and can fail them as a run out
// of handles or with a failing disk would.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>

#include "platform/forwardingfiles.h"

struct slowfiles : forwardingfiles {
  /// Wraps inner; each look-up waits between 0 and mostdelay microseconds,
  /// drawn from a generator seeded with seed.
  slowfiles(filesystem& inner, unsigned mostdelay, std::uint32_t seed);

  unsigned mostdelay;
  std::mutex lock;  // guards random
  std::mt19937 random;
  std::atomic<int> underway{0};
  std::atomic<int> mostunderway{0};  // the most look-ups under way at once
  std::atomic<std::uint64_t> asked{0};  // measureat calls
  /// A look-up that finds more than this many under way (itself included)
  /// is exhausted, "Too many open files", as when each holds a handle and
  /// the process has no more (0: every look-up; -1: no such limit).
  int mosthandles = -1;
  /// Look-ups of a name ending in failsuffix fail, "Input/output error".
  std::string failsuffix;
  std::atomic<std::uint64_t> exhausted{0};  // look-ups answered exhausted

  measured measureat(int dirhandle, const char* name, std::uint64_t& length,
                     std::string& error) override;
};
