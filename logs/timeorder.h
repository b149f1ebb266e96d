#pragma once
// Putting transfer-log lines in time order with little memory. A daily log
// holds its sessions in the order they ended, and a session that began
// before midnight stands in the next day's log; no session lasts two days,
// so a line two days older than the newest one read can no longer be
// overtaken and is given out. Lines of one stamp keep the order in which
// they were read. The lines of a session share its stamp and come one after
// another: they are held and ordered as one run.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/stamp.h"

/// How far back a line may still be overtaken by one read after it.
inline constexpr stamp orderwindow = 2 * minutesperday;

struct timeorder {
  /// A run of lines of one stamp, read one after another: what orders it.
  struct pending {
    stamp when = 0;
    std::uint64_t sequence = 0;
  };
  std::vector<pending> heap;  // the runs ordered so far, the oldest on top
  // The lines held, in the order read, one after another: they leave in
  // nearly that order, so giving them out reads this in sequence.
  std::string bytes;
  std::deque<std::size_t> starts;  // where each run since firstheld begins in bytes
  std::deque<bool> given;          // whether it has been given out
  std::uint64_t firstheld = 0;     // the sequence of starts.front()
  std::uint64_t sequence = 0;      // of the next run
  bool open = false;               // whether the last run may still grow
  stamp openwhen = 0;              // its stamp
  stamp newest = 0;
};

/// Takes in line (its bytes copied), of the moment when; gives out to
/// emit, oldest first, every line held that no later one can overtake.
void orderline(timeorder& order, stamp when, std::string_view line,
               const std::function<void(std::string_view)>& emit);
/// Gives out every line held, oldest first.
void flushlines(timeorder& order, const std::function<void(std::string_view)>& emit);
