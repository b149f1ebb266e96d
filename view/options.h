#pragma once
// The command line of boardview.

#include <string>
#include <vector>

#include "view/displaycodes.h"

struct viewoptions {
  bool help = false;
  bool version = false;
  // Colour on a terminal and plain text elsewhere, unless asked for one.
  enum class form { automatic, plain, colour } output = form::automatic;
  dialects codes;
  std::string picture;  // the PNG to write; empty when none is asked for
  std::string page;     // the web page to write; empty when none is asked for
  std::vector<std::string> files;
};

/// Reads the arguments that follow the program name. Returns true, or false
/// with error set to what is wrong with them.
bool readoptions(const std::vector<std::string>& arguments, viewoptions& options, std::string& error);

/// The text --help prints; withpicture says whether this build draws PNGs.
std::string usagetext(bool withpicture);

/// The text --version prints.
std::string versiontext();
