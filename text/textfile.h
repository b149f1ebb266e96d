#pragma once
// Every input file is read as DOS text through this one reader: every CR is
// dropped wherever it stands, the first Ctrl-Z ends the file, and a read
// takes at most 99 characters, the LF included, so a longer line arrives in
// pieces, each a line of its own. Any other byte, NUL included, is ordinary.
// A UTF-8 byte-order mark (EF BB BF) at the very start of the file is
// passed over, as editors on Windows write one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "text/bytescan.h"

/// The most characters one read of a line takes, its LF included.
inline constexpr std::size_t linepiece = 99;

/// An input file being read. Its handle closes itself when its owner lets it
/// go, so no path out of a run leaves it open; it is neither copied nor
/// moved (the line last read may point into it).
struct textfile {
  textfile() = default;
  textfile(const textfile&) = delete;
  textfile& operator=(const textfile&) = delete;

  inputhandle input;
  std::vector<char> buffer;
  std::vector<std::uint64_t> lineends;  // a bit for every LF and CR in buffer
  std::size_t position = 0;
  std::size_t filled = 0;
  bool ended = false;   // end of file or Ctrl-Z reached
  bool failed = false;  // a read failed
  bool atstart = true;  // nothing read yet: a byte-order mark may come
  inputfailure failure; // why the file did not open, or why a read failed
  char line[linepiece + 1 + scanslack] = {};  // a line put together piece by piece
  const char* linestart = line;   // the line last read: in line, or in buffer,
  std::size_t linelength = 0;     // either way followed by scanslack bytes
};

enum class linestatus { line, end, error };

/// Opens path for reading. Returns false, with file.failure saying why,
/// when it cannot be opened (missing, refused, not a regular file).
bool opentextfile(textfile& file, filesystem& files, const std::string& path);
/// Reads the next line (see textline). Returns line, end at the end of the
/// file (or after a Ctrl-Z), or error when reading failed (file.failure.error
/// says why).
linestatus readtextline(textfile& file);
/// The line last read, its LF included where it had one, with the room
/// after it that the byte searches need.
inline paddedline textline(const textfile& file) {
  return paddedline(std::string_view(file.linestart, file.linelength));
}
/// The line without its LF.
inline std::string_view withoutlineend(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}
/// The line without its LF, still with its room after it.
inline paddedline withoutlineend(paddedline line) {
  return !line.empty() && line[line.size() - 1] == '\n' ? line.droplast() : line;
}
/// Closes the file if it is open.
void closetextfile(textfile& file);
