#pragma once
// Reading the daily logs of Synchronet or WWIV: each log read whole into
// its transfer-log lines, a few logs at once on a small pool of threads
// while the logs before them are put in time order, so a year of logs is
// converted in about the time it takes to read them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/logformat.h"
#include "logs/logreader.h"
#include "logs/stamp.h"
#include "logs/transferline.h"
#include "platform/files.h"

/// One log read whole.
struct readlog {
  /// The lines of a run of transfers of one stamp, one after another in
  /// bytes, up to end.
  struct run {
    stamp when = 0;
    std::size_t end = 0;
  };
  /// A line not understood: where, and why (a fixed text).
  struct problem {
    std::uint64_t lineno = 0;
    std::string_view reason;
  };
  enum class outcome { read, notopened, readfailed, unknown };

  /// read; notopened or readfailed with error; unknown when it holds lines
  /// but none of the package's shapes (another package's log, a version
  /// not known).
  outcome result = outcome::read;
  std::string error;  // the system's reason when not read
  std::vector<run> runs;
  std::string bytes;
  std::vector<problem> problems;  // the first few, by line
  std::uint64_t notunderstood = 0;
  std::uint64_t downloads = 0;
  std::uint64_t uploads = 0;
  /// Where the reading ended: the offset after the last line, and the
  /// session its reader still holds open.
  logstate state;
};

/// The most problems a readlog keeps: as many as the rows at the end show.
inline constexpr std::size_t keptproblems = 10;

/// How logs are read.
struct dailysettings {
  logformat format = logformat::synchronet;
  std::optional<stamp> since;  // transfers before it are left out
  unsigned threads = 0;        // 0: as many as pay (see dailylogs.cc)
  /// Where the reading of each log begins (its offset, line count and open
  /// session); empty: every log from its start, with nothing open.
  std::vector<logstate> from;
};

/// Reads every log of paths, giving each to take in the order of paths
/// (its readlog may be changed; it is reused afterwards); a take that
/// returns false stops the reading. Every log is closed again when this
/// returns.
void readdailylogs(const std::vector<std::string>& paths, const dailysettings& settings,
                   filesystem& files, const std::function<bool(std::size_t, readlog&)>& take);
