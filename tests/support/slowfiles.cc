#include "support/slowfiles.h"

#include <chrono>
#include <thread>

slowfiles::slowfiles(filesystem& inner, unsigned mostdelay, std::uint32_t seed)
    : inner(inner), mostdelay(mostdelay), random(seed) {}

bool slowfiles::measureat(int dirhandle, const char* name, std::uint64_t& length) {
  ++asked;
  int now = ++underway;
  int most = mostunderway.load();
  while (now > most && !mostunderway.compare_exchange_weak(most, now)) {
  }
  unsigned delay = 0;
  {
    std::lock_guard<std::mutex> guard(lock);
    delay = std::uniform_int_distribution<unsigned>(0, mostdelay)(random);
  }
  std::this_thread::sleep_for(std::chrono::microseconds(delay));
  bool found = inner.measureat(dirhandle, name, length);
  --underway;
  return found;
}
