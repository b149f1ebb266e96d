#pragma once
// boardlog --update: the transfer log kept as the board's lasting history.
// Each run appends the transfers of the package's logs that no run wrote
// before, exactly once, whatever the package did to its logs since, and
// keeps beside the transfer log a state (historystate.h) that says how far
// each log was read. The append and the state move together, as a
// write-ahead log's do: the state records the transfer log's committed
// length, and a run first cuts back whatever a run killed after it
// appended and before it committed left past that length.

#include <string>

#include "logs/convertlogs.h"
#include "platform/console.h"
#include "platform/files.h"

/// What a run updates: the transfer log, and today (the day the state
/// says each log was last found, and the day after which a daily log no
/// longer grows).
struct historysettings {
  std::string path;
  logday today;
};

/// A log no run has found for more than this many days is forgotten by the
/// state: the package deleted it, and a quarter of a year is long past any
/// rotation or restore that could bring it back.
inline constexpr int forgetafter = 90;

/// A daily log named for a day this many days or more before today no
/// longer grows: its sessions ended that day, and the one after, at the
/// latest, wrote the last of them. What its reader still holds at its end
/// is settled then, and a last line without its line end counts as not
/// understood.
inline constexpr int dailylogdone = 2;

/// The state file of the transfer log at path: path + ".state".
std::string historystatepath(const std::string& path);

/// Appends to the transfer log at history.path the transfers of the logs
/// of convert (whose resume it sets) that no run wrote before, in time
/// order, and replaces its state; error rows and warnings go to rows, the
/// counts to counts as convertlogs gives them. One run at a time updates a
/// transfer log: a run waits for the one before ("Waiting for another run
/// to finish with the transfer log."). Returns 0, or 255 when a log, the
/// transfer log or its state cannot be opened, read or written, or the
/// transfer log is not as its state left it; the transfer log and its
/// state are then as they were (memory that runs out is thrown on, the
/// transfer log as it was too).
int updatehistory(const historysettings& history, convertsettings convert, filesystem& files,
                  console& rows, console* progress, convertcounts& counts);
