/*
 * Sorts lines by stamp within a window, their bytes held in one buffer. Neighbouring lines of one
 * stamp form a run, neighbouring runs whose stamps do not fall form a segment, and a heap orders
 * segments by their first run not yet given out. orderline emits what drops behind the window;
 * flushlines must follow the last line to emit the rest.
 */
#include "logs/timeorder.h"

#include <algorithm>
#include <limits>

namespace {

// std::push_heap keeps the greatest on top: the greatest here is the oldest.
bool later(const timeorder::pending& a, const timeorder::pending& b) {
  if (a.when != b.when) return a.when > b.when;
  return a.sequence > b.sequence;
}

// Sequence numbers are not reused, so dropping runs at the front only moves firstrun and the
// heap's entries stay valid.
timeorder::run& runat(timeorder& order, std::uint64_t sequence) {
  return order.runs[static_cast<std::size_t>(sequence - order.firstrun)];
}

timeorder::segment& segmentat(timeorder& order, std::uint64_t number) {
  return order.segments[static_cast<std::size_t>(number - order.firstsegment)];
}

void push(timeorder& order, std::uint64_t number) {
  timeorder::segment& each = segmentat(order, number);
  order.heap.push_back({runat(order, each.first).when, each.first, number});
  std::push_heap(order.heap.begin(), order.heap.end(), later);
}

// Gives out the oldest segment's runs, one piece of bytes, as far as they
// are older than limit and come before every other segment's; it goes
// back to be ordered with those left.
void giveoldest(timeorder& order, stamp limit, const std::function<void(std::string_view)>& emit) {
  std::pop_heap(order.heap.begin(), order.heap.end(), later);
  std::uint64_t number = order.heap.back().segment;
  order.heap.pop_back();
  timeorder::pending next{std::numeric_limits<stamp>::max(), 0, 0};
  if (!order.heap.empty()) next = order.heap.front();
  timeorder::segment& each = segmentat(order, number);
  std::uint64_t sequence = each.first;
  // The first run goes out untested, so each call makes progress. With segments 5, 7 and 6, the
  // first call gives 5 and stops, as 7 is later than 6; then 6 goes, then 7.
  do {
    order.given[static_cast<std::size_t>(sequence - order.firstrun)] = true;
    ++sequence;
  } while (sequence < each.last && runat(order, sequence).when < limit &&
           later(next, {runat(order, sequence).when, sequence, number}));
  // Runs of a segment lie side by side in bytes, so one view covers them; it holds only during
  // emit.
  std::uint64_t start = runat(order, each.first).start;
  std::uint64_t end = runat(order, sequence - 1).end;
  emit(std::string_view(order.bytes).substr(static_cast<std::size_t>(start - order.base),
                                            static_cast<std::size_t>(end - start)));
  each.first = sequence;
  if (each.first < each.last) push(order, number);
  // What was given out at the front gives its room back.
  while (!order.given.empty() && order.given.front()) {
    order.given.pop_front();
    order.runs.pop_front();
    ++order.firstrun;
  }
  // The last segment stays even when used up, since the next run may still join it.
  while (order.segments.size() > 1 && order.segments.front().first == order.segments.front().last) {
    order.segments.pop_front();
    ++order.firstsegment;
  }
  std::uint64_t kept = order.runs.empty() ? order.base + order.bytes.size() : order.runs.front().start;
  std::size_t drop = static_cast<std::size_t>(kept - order.base);
  // Erasing only when more than half goes means fewer bytes are moved than dropped.
  if (drop >= 64 * 1024 && drop > order.bytes.size() / 2) {
    order.bytes.erase(0, drop);
    order.base = kept;
  }
}

}  // namespace

void orderline(timeorder& order, stamp when, std::string_view line,
               const std::function<void(std::string_view)>& emit) {
  bool first = order.runs.empty() && order.firstrun == 0;
  if (first || when > order.newest) order.newest = when;
  std::uint64_t at = order.base + order.bytes.size();
  order.bytes += line;
  bool any = !order.runs.empty();
  // A run already given out cannot grow, so a line of its stamp starts a new one.
  if (any && !order.given.back() && order.runs.back().when == when) {
    // More lines of the run read last.
    order.runs.back().end = at + line.size();
  } else {
    std::uint64_t sequence = order.firstrun + order.runs.size();
    bool joins = any && !order.segments.empty() && order.segments.back().last == sequence &&
                 order.runs.back().when <= when;
    order.runs.push_back({when, at, at + line.size()});
    order.given.push_back(false);
    if (joins) {
      timeorder::segment& last = order.segments.back();
      // A segment with runs left is in the heap already; a second entry would give them twice.
      bool waiting = last.first < last.last;
      ++last.last;
      if (!waiting) push(order, order.firstsegment + order.segments.size() - 1);
    } else {
      order.segments.push_back({sequence, sequence + 1});
      push(order, order.firstsegment + order.segments.size() - 1);
    }
  }
  // With a newest stamp of 1000 and a window of 60, a run at 939 goes out and one at 940 waits. A
  // line older than that goes out at once, even after younger ones.
  stamp limit = order.newest - orderwindow;
  while (!order.heap.empty() && order.heap.front().when < limit) giveoldest(order, limit, emit);
}

void flushlines(timeorder& order, const std::function<void(std::string_view)>& emit) {
  while (!order.heap.empty()) giveoldest(order, std::numeric_limits<stamp>::max(), emit);
}
