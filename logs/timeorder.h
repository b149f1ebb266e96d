#pragma once
// Putting transfer-log lines in time order with little memory. A daily log
// holds its sessions in the order they ended, and a session that began
// before midnight stands in the next day's log; no session lasts two days,
// so a line two days older than the newest one read can no longer be
// overtaken and is given out. Lines of one stamp keep the order in which
// they were read. The lines of a session share its stamp and come one after
// another: they are held and ordered as one run, and runs read one after
// another in time order (a log whose reader put it in order) as one
// segment, given out together.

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
  /// A run of lines of one stamp, read one after another; where it starts
  /// and ends counts every byte ever taken in.
  struct run {
    stamp when = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
  };
  /// Runs read one after another, each no older than the one before.
  struct segment {
    std::uint64_t first = 0;  // the sequence of its first run not given out
    std::uint64_t last = 0;   // one past the sequence of its last run
  };
  /// A segment with runs not given out, ordered by the first of them.
  struct pending {
    stamp when = 0;
    std::uint64_t sequence = 0;
    std::uint64_t segment = 0;
  };
  std::vector<pending> heap;  // the oldest on top
  // The lines held, in the order read, one after another: they leave in
  // nearly that order, so giving them out reads this in sequence.
  std::string bytes;
  std::uint64_t base = 0;         // the count of bytes[0]
  std::deque<run> runs;           // since firstrun, in the order read
  std::deque<bool> given;         // whether each run has been given out
  std::uint64_t firstrun = 0;     // the sequence of runs.front()
  std::deque<segment> segments;   // since firstsegment
  std::uint64_t firstsegment = 0; // the number of segments.front()
  stamp newest = 0;
};

/// Takes in line (its bytes copied), of the moment when; gives out to
/// emit, oldest first, every line held that no later one can overtake.
void orderline(timeorder& order, stamp when, std::string_view line,
               const std::function<void(std::string_view)>& emit);
/// Gives out every line held, oldest first.
void flushlines(timeorder& order, const std::function<void(std::string_view)>& emit);
