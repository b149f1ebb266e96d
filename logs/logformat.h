#pragma once
// The packages whose logs boardlog reads, and the names their logs have.

#include <optional>
#include <string_view>

#include "logs/stamp.h"

enum class logformat { synchronet, mystic, wwiv };

/// The format named on the command line ("synchronet", "mystic", "wwiv").
std::optional<logformat> formatnamed(std::string_view name);

/// What a file's name says of it.
struct logname {
  bool ours = false;  // one of the package's own log names
  bool daily = false; // a daily log, named for day
  logday day;
};

/// Whether name is one of format's own log names: Synchronet's MMDDYY.log
/// and WWIV's YYMMDD.log (daily, named for a real day), Mystic's
/// node<N>.log and sysop.<N>. ".log" in any case, as Windows names it.
logname namedlog(logformat format, std::string_view name);
/// The package's log names, for a message ("MMDDYY.log").
std::string_view lognames(logformat format);
