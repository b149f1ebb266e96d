#pragma once
// A log read into its transfer-log lines, runs of lines of one stamp one
// after another, with what else it held: the lines not understood, the
// counts, and where its reading ended. A daily log is read whole; a node's
// log, which can be long, in pieces.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/logfile.h"
#include "logs/logformat.h"
#include "logs/logreader.h"
#include "logs/stamp.h"
#include "logs/transferline.h"

/// A log read: a daily log whole, or a piece of a node's log.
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
  bool ended = false;  // whether the log's end was read
  /// The runs by their stamps, equal ones as read, where they do not
  /// stand so (putinorder).
  std::vector<std::uint32_t> inorder;
};

/// The most problems a readlog keeps: as many as the rows at the end show.
inline constexpr std::size_t keptproblems = 10;

/// What a piece is read for.
struct piecesettings {
  logformat format = logformat::synchronet;
  std::optional<stamp> since;  // transfers before it are left out
  /// Whether the end of the file is the log's end, where what the reader
  /// still holds is settled; false where a later reading goes on from it.
  bool endsthere = true;
  /// Whether only lines with their line end are read (see logfile): a line
  /// still being written waits for a later reading.
  bool wholelines = false;
};

/// Puts the runs of log in the order of their stamps, equal ones as read,
/// in log.inorder (left empty when they stand in that order already).
void putinorder(readlog& log);
/// Empties log for a new reading; what its containers hold is kept.
void clearlog(readlog& log);
/// Reads the lines of file on into log, their reader's state in state
/// (copied into log.state at the end), until the end of the file (then
/// log.ended is set, what the reader still holds is settled where
/// settings.endsthere, and log.result says whether the log is of a known
/// shape) or until most transfers have been written into log.
void readpiece(logfile& file, logstate& state, const piecesettings& settings, datecache& dates,
               readlog& log, std::size_t most = static_cast<std::size_t>(-1));
