#include "logs/timeorder.h"

#include <algorithm>

namespace {

// std::push_heap keeps the greatest on top: the greatest here is the oldest.
bool later(const timeorder::pending& a, const timeorder::pending& b) {
  if (a.item.when != b.item.when) return a.item.when > b.item.when;
  return a.sequence > b.sequence;
}

void popoldest(timeorder& order, const std::function<void(const transfer&)>& emit) {
  std::pop_heap(order.heap.begin(), order.heap.end(), later);
  emit(order.heap.back().item);
  order.heap.pop_back();
}

}  // namespace

void ordertransfer(timeorder& order, transfer&& item,
                   const std::function<void(const transfer&)>& emit) {
  if (!order.any || item.when > order.newest) order.newest = item.when;
  order.any = true;
  order.heap.push_back({std::move(item), order.sequence++});
  std::push_heap(order.heap.begin(), order.heap.end(), later);
  while (!order.heap.empty() && order.heap.front().item.when < order.newest - orderwindow)
    popoldest(order, emit);
}

void flushtransfers(timeorder& order, const std::function<void(const transfer&)>& emit) {
  while (!order.heap.empty()) popoldest(order, emit);
}
