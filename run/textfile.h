#pragma once
// Every input file is read as DOS text through this one reader: every CR is
// dropped wherever it stands, the first Ctrl-Z ends the file, and a read
// takes at most 99 characters, the LF included, so a longer line arrives in
// pieces, each a line of its own. Any other byte, NUL included, is ordinary.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

/// The most characters one read of a line takes, its LF included.
inline constexpr std::size_t linepiece = 99;

struct textfile {
  filesystem* files = nullptr;
  int handle = -1;
  std::vector<char> buffer;
  std::size_t position = 0;
  std::size_t filled = 0;
  bool ended = false;   // end of file or Ctrl-Z reached
  bool failed = false;  // a read failed
  char line[linepiece + 1] = {};  // a line put together piece by piece
  const char* linestart = line;   // the line last read: in line, or in buffer
  std::size_t linelength = 0;
};

enum class linestatus { line, end, error };

/// Opens path for reading. Returns false when it cannot be opened (missing,
/// refused, not a regular file).
bool opentextfile(textfile& file, filesystem& files, const std::string& path);
/// Reads the next line (see textline). Returns line, end at the end of the
/// file (or after a Ctrl-Z), or error when reading failed.
linestatus readtextline(textfile& file);
/// The line last read, its LF included where it had one.
inline std::string_view textline(const textfile& file) {
  return std::string_view(file.linestart, file.linelength);
}
/// The line without its LF.
std::string_view withoutlineend(std::string_view line);
/// Closes the file if it is open.
void closetextfile(textfile& file);
