#pragma once
// The build constants in which dlboard and ulboard differ.

#include <string_view>

struct variant {
  std::string_view configname;    // appended to the working directory
  std::string_view bulletinname;  // appended to the working directory: bulletinbase
  std::string_view transfertag;   // first field of the log lines that count
  std::string_view finalmessage;  // shown just before the bulletins are written
};

/// dlboard: downloads, "(D)".
extern const variant downloadvariant;
/// ulboard: uploads, "(U)".
extern const variant uploadvariant;
