#include "platform/cpus.h"

#include <cstdint>

namespace {

// The decimal number at the start of text, moving past it; false when
// there is none or it is absurdly long.
bool readcount(std::string_view& text, std::uint64_t& value) {
  std::size_t i = 0;
  value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (i == 18) return false;
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    ++i;
  }
  if (i == 0) return false;
  text.remove_prefix(i);
  return true;
}

}  // namespace

unsigned quotacpus(std::string_view cpumax) {
  std::uint64_t quota = 0;
  std::uint64_t period = 0;
  if (!readcount(cpumax, quota) || cpumax.empty() || cpumax[0] != ' ') return 0;
  cpumax.remove_prefix(1);
  if (!readcount(cpumax, period) || period == 0 || quota == 0) return 0;
  std::uint64_t cpus = (quota + period - 1) / period;
  return cpus > 65536 ? 65536u : static_cast<unsigned>(cpus);
}
