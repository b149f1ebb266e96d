#pragma once
// The whole conversion: the logs found, read in order, their transfers
// checked, ordered and written as transfer-log lines, and what was read
// told at the end.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/logformat.h"
#include "logs/logreader.h"
#include "platform/console.h"
#include "platform/files.h"

/// A log as a run that goes on from earlier ones finds it: its path, what
/// its name says of it and its identity; where its reading is to begin
/// (start) and whether it goes on in a later run (goeson: the end of the
/// file is not the log's end).
struct resumedlog {
  std::string path;
  logname name;
  fileidentity identity;
  logstate start;
  bool goeson = true;
};

/// How a run that goes on from earlier ones (boardlog --update) reads each
/// log: from where the last reading of it ended, and only its whole lines.
struct logresume {
  /// Called once, before any line is written, with every log to be read in
  /// the order they are read: sets each one's start and goeson. Returns
  /// false, with the rows that say why written, to stop the run.
  std::function<bool(std::vector<resumedlog>& logs)> begin;
  /// Called once log index has been read to the end of its file (to its
  /// last whole line): where its reading ended, with what its reader holds.
  std::function<void(std::size_t index, const logstate& end)> end;
  /// Transfers at or before this moment count as written already.
  std::optional<stamp> after;
};

/// What a run converts.
struct convertsettings {
  logformat format = logformat::synchronet;
  std::vector<std::string> logs;  // files and directories, as given
  std::optional<logday> since;    // transfers before this day are left out
  unsigned threads = 0;           // threads reading daily logs; 0: as many as pay (up to six)
  /// With resume, a directory's rotated logs are read too (namedrotated),
  /// and every log is read (--since leaves out transfers, never a log).
  const logresume* resume = nullptr;
};

/// Where the transfer-log lines go: write takes the next bytes and returns
/// false, with error set to the detail row that says where and why, when
/// they cannot be written. Given no bytes, it says whether it can take any
/// at all (a standard output the run was started without cannot).
using transferwriter = std::function<bool(std::string_view bytes, std::string& error)>;

/// What a run did.
struct convertcounts {
  std::uint64_t downloads = 0;
  std::uint64_t uploads = 0;
  std::uint64_t logsread = 0;
  std::uint64_t notunderstood = 0;
  /// The first lines not understood, each as the row that shows it.
  std::vector<std::string> shown;
};

/// The most lines not understood that the rows at the end show.
inline constexpr std::size_t shownlines = 10;

/// Converts the logs of settings, writing the lines to write and every
/// error row to rows; with progress, a row on it counts the logs read.
/// Returns 0, or 255 when a log cannot be found, opened or read or the
/// lines cannot be written (nothing is written when it is a log that
/// cannot be found or opened). Memory that runs out is thrown on to the
/// caller.
int convertlogs(const convertsettings& settings, filesystem& files, console& rows,
                console* progress, const transferwriter& write, convertcounts& counts);
/// Writes the two rows of an error to rows: message ("Error opening log"),
/// then the detail row of path and why. Returns false, for a step of the
/// run that fails with it.
bool errorrows(console& rows, std::string_view message, std::string_view path,
               std::string_view why);
/// The rows that end a run that succeeded: the summary ("Written 2
/// downloads and 1 upload from 3 logs; 1 line not understood"), then the
/// first lines not understood and how many more there were.
std::vector<std::string> summaryrows(const convertcounts& counts);
