#pragma once
// A transfer log that a run of boardlog --out wrote (or any other of its
// lines) taken over as a lasting one: the transfers up to its last line's
// date and time count as written already.

#include <optional>
#include <string_view>

#include "logs/stamp.h"

/// How many bytes at the end of a transfer log its last line is looked for
/// in: more than any transfer-log line holds.
inline constexpr std::size_t takeoverwindow = 512;

/// What the end of a transfer log holds.
struct takenover {
  bool read = true;          // false: its last line is no transfer line
  std::optional<stamp> upto; // that line's date and time; none for a log without lines
  bool lineended = true;     // whether its last byte ends a line
};

/// Reads the last bytes of a transfer log (all of it, when whole, or its
/// last takeoverwindow bytes): its last line that is not empty must be a
/// transfer line as boardlog writes them, "(D),USER,MM-DD-YYYY,HH:MM,FILE"
/// ((U) for an upload), its date a real day and its time a time.
takenover readtakeover(std::string_view tail, bool whole);
