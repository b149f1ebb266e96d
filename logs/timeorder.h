#pragma once
// Putting transfers in time order with little memory. A daily log holds
// its sessions in the order they ended, and a session that began before
// midnight stands in the next day's log; no session lasts two days, so a
// transfer two days older than the newest one read can no longer be
// overtaken and is given out. Transfers of one stamp keep the order in
// which they were read.

#include <cstdint>
#include <functional>
#include <vector>

#include "logs/transfer.h"

/// How far back a transfer may still be overtaken by one read after it.
inline constexpr stamp orderwindow = 2 * minutesperday;

struct timeorder {
  struct pending {
    transfer item;
    std::uint64_t sequence = 0;
  };
  std::vector<pending> heap;  // the oldest first, as std::push_heap keeps it
  std::uint64_t sequence = 0;
  stamp newest = 0;
  bool any = false;
};

/// Takes item in; gives out to emit, oldest first, every transfer held
/// that no later one can overtake.
void ordertransfer(timeorder& order, transfer&& item,
                   const std::function<void(const transfer&)>& emit);
/// Gives out every transfer held, oldest first.
void flushtransfers(timeorder& order, const std::function<void(const transfer&)>& emit);
