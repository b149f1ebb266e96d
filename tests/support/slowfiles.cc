/*
 * Delays and counts each look-up, then answers it with a made-up failure or passes it to the
 * wrapped file system. Look-ups may run on several threads at once, so the counters are atomic.
 */
#include "support/slowfiles.h"

#include <chrono>
#include <string_view>
#include <thread>

slowfiles::slowfiles(filesystem& inner, unsigned mostdelay, std::uint32_t seed)
    : forwardingfiles(inner), mostdelay(mostdelay), random(seed) {}

measured slowfiles::measureat(int dirhandle, const char* name, std::uint64_t& length,
                              std::string& error) {
  ++asked;
  int now = ++underway;
  int most = mostunderway.load();
  // A failed exchange reloads most, so the loop ends once another thread has stored a count at
  // least as high.
  while (now > most && !mostunderway.compare_exchange_weak(most, now)) {
  }
  unsigned delay = 0;
  {
    // The lock covers the draw alone; held through the sleep, it would make the look-ups take
    // turns.
    std::lock_guard<std::mutex> guard(lock);
    delay = std::uniform_int_distribution<unsigned>(0, mostdelay)(random);
  }
  std::this_thread::sleep_for(std::chrono::microseconds(delay));
  measured found = measured::absent;
  std::string_view whole(name);
  if (mosthandles >= 0 && now > mosthandles) {
    error = "Too many open files";
    ++exhausted;
    found = measured::exhausted;
  } else if (!failsuffix.empty() && whole.size() >= failsuffix.size() &&
             whole.substr(whole.size() - failsuffix.size()) == failsuffix) {
    error = "Input/output error";
    found = measured::failed;
  } else {
    found = inner.measureat(dirhandle, name, length, error);
  }
  --underway;
  return found;
}
