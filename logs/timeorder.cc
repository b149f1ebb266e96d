/*
 * Puts lines in time order while holding back only the latest window of them. Neighbouring lines
 * of one stamp form a run in bytes; closed runs wait in a heap and leave once older than the
 * newest stamp by more than orderwindow. starts and given describe the held runs, indexed by
 * sequence minus firstheld. flushlines must follow the last line, or the runs still held are never
 * emitted.
 */
#include "logs/timeorder.h"

#include <algorithm>

namespace {

// std::push_heap keeps the greatest on top: the greatest here is the oldest.
bool later(const timeorder::pending& a, const timeorder::pending& b) {
  if (a.when != b.when) return a.when > b.when;
  // Runs of equal stamp leave in the order they came.
  return a.sequence > b.sequence;
}

// The open run goes to be ordered: no more lines join it.
void closerun(timeorder& order) {
  if (!order.open) return;
  order.open = false;
  order.heap.push_back({order.openwhen, order.sequence - 1});
  std::push_heap(order.heap.begin(), order.heap.end(), later);
}

void giveoldest(timeorder& order, const std::function<void(std::string_view)>& emit) {
  std::pop_heap(order.heap.begin(), order.heap.end(), later);
  std::uint64_t sequence = order.heap.back().sequence;
  order.heap.pop_back();
  std::size_t index = static_cast<std::size_t>(sequence - order.firstheld);
  std::size_t start = order.starts[index];
  std::size_t end = index + 1 < order.starts.size() ? order.starts[index + 1] : order.bytes.size();
  emit(std::string_view(order.bytes).substr(start, end - start));
  // Runs leave by time, not by place, so one in the middle is only marked until those before it
  // are gone.
  order.given[index] = true;
  // The runs given out at the front free their room.
  while (!order.given.empty() && order.given.front()) {
    order.given.pop_front();
    order.starts.pop_front();
    ++order.firstheld;
  }
  std::size_t kept = order.starts.empty() ? order.bytes.size() : order.starts.front();
  // Erasing only when more than half is free moves fewer bytes than it frees.
  if (kept >= 64 * 1024 && kept > order.bytes.size() / 2) {
    order.bytes.erase(0, kept);
    for (std::size_t& at : order.starts) at -= kept;
  }
}

}  // namespace

void orderline(timeorder& order, stamp when, std::string_view line,
               const std::function<void(std::string_view)>& emit) {
  if (order.sequence == 0 || when > order.newest) order.newest = when;
  if (!order.open || when != order.openwhen) {
    closerun(order);
    order.open = true;
    order.openwhen = when;
    order.starts.push_back(order.bytes.size());
    order.given.push_back(false);
    ++order.sequence;
  }
  order.bytes += line;
  // The open run is not in the heap, so it cannot leave while lines may still join it.
  while (!order.heap.empty() && order.heap.front().when < order.newest - orderwindow)
    giveoldest(order, emit);
}

void flushlines(timeorder& order, const std::function<void(std::string_view)>& emit) {
  closerun(order);
  while (!order.heap.empty()) giveoldest(order, emit);
}
