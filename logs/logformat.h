#pragma once
// The packages whose logs boardlog reads, and the names their logs have.

#include <optional>
#include <string_view>

#include "logs/stamp.h"

enum class logformat { synchronet, mystic, wwiv };

/// The format named on the command line ("synchronet", "mystic", "wwiv").
std::optional<logformat> formatnamed(std::string_view name);
/// The name of format on the command line.
std::string_view nameofformat(logformat format);
/// The package's name, for a message ("Synchronet").
std::string_view packagename(logformat format);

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
/// The most rotated copies of a log read from a directory: NAME.1 to
/// NAME.999.
inline constexpr int mostrotations = 999;

/// Whether name is one of format's own log names (namedlog) or a rotated
/// one of them: the name, a dot and a number from 1 to mostrotations
/// ("node1.log.1", "010625.log.2"), as the rotation of logrotate and of the
/// packages' own maintenance leaves them. rotation is that number, 0 for
/// the log's own name.
logname namedrotated(logformat format, std::string_view name, int& rotation);
/// The package's log names, for a message ("MMDDYY.log").
std::string_view lognames(logformat format);
