#pragma once
// Reading the daily logs of Synchronet or WWIV: each log read whole into
// its transfer-log lines, a few logs at once on a small pool of threads
// while the logs before them are put in time order, so a year of logs is
// converted in about the time it takes to read them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/logpiece.h"
#include "platform/files.h"

/// How logs are read.
struct dailysettings {
  /// How each log is read; its endsthere is each log's own (goeson).
  piecesettings piece;
  unsigned threads = 0;  // 0: as many as pay (see dailylogs.cc)
  /// Where the reading of each log begins (its offset, line count and open
  /// session); empty: every log from its start, with nothing open.
  std::vector<logstate> from;
  /// For each log, whether its reading goes on in a later run: its end is
  /// not the log's, so what its reader holds stays in its state. Empty:
  /// every log ends where its file does.
  std::vector<bool> goeson;
};

/// How many threads read logs: asked, or with 0 as many as pay (one per
/// processor, up to six), never more than there are logs.
unsigned readingthreads(unsigned asked, std::size_t logs);

/// Reads every log of paths, giving each to take in the order of paths
/// (its readlog may be changed; it is reused afterwards); a take that
/// returns false stops the reading. Every log is closed again, and every
/// reading thread has ended, when this returns or throws: memory that ran
/// out (std::bad_alloc, std::length_error), on a reading thread or in
/// take, is thrown on to the caller. Where the system gives fewer threads
/// than pay, those it gives read the logs; where it gives none, the
/// caller's thread does.
void readdailylogs(const std::vector<std::string>& paths, const dailysettings& settings,
                   filesystem& files, const std::function<bool(std::size_t, readlog&)>& take);
