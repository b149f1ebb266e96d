#pragma once
// The configuration file: five header lines read at the start of the run,
// then one style line per bulletin while the bulletins are written. A line
// past the end of the file reads as empty (0, "", eight empty tokens).

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "text/styleline.h"
#include "text/textfile.h"

struct configfile {
  textfile file;
  std::string path;  // as opened: the name its messages show
};

/// Opens the configuration file. Returns false when it cannot be opened,
/// with config.file.failure saying why.
bool openconfig(configfile& config, filesystem& files, const std::string& path);
/// Reads a number line with parsenumber. Returns false when the read fails.
bool readnumberline(configfile& config, std::uint32_t& value);
/// Reads a path line without its LF, backslashes turned into '/'. Returns
/// false when the read fails.
bool readpathline(configfile& config, std::string& path);
/// Reads the next style line into its eight tokens (split at blanks only,
/// the LF kept on the last piece). Returns false when the read fails.
bool readstyleline(configfile& config, styleline& tokens);
/// Closes the configuration file.
void closeconfig(configfile& config);
