#pragma once
// The build constants in which dlboard and ulboard differ.

#include <string_view>

struct variant {
  std::string_view configname;     // appended to the working directory
  std::string_view bulletinname;   // appended to the working directory: bulletinbase
  std::string_view transfertag;    // first field of the log lines that count
  std::string_view finalmessage;   // shown just before the bulletins are written
  std::string_view exclusionname;  // appended to the working directory: the users left out
  std::string_view programname;    // in the usage and version texts
  std::string_view rankedby;       // what the usage text says users are ranked by
};

/// dlboard: downloads, "(D)".
extern const variant downloadvariant;
/// ulboard: uploads, "(U)".
extern const variant uploadvariant;
