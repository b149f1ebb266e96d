#pragma once
// A package's log read line by line: lines end at LF, a CR before it is
// dropped, a UTF-8 byte-order mark at the very start is passed over, and
// every other byte is the log's own. A line longer than any the packages
// write is passed over whole, however long, so neither hostile bytes nor a
// log without a line end make memory grow.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

/// The longest line kept; a longer one is reported as too long.
inline constexpr std::size_t longestlogline = 4096;

/// A log being read. It closes itself when its owner lets it go; it may be
/// moved but not copied.
struct logfile {
  logfile() = default;
  logfile(logfile&& other) noexcept;
  logfile& operator=(logfile&& other) noexcept;
  logfile(const logfile&) = delete;
  logfile& operator=(const logfile&) = delete;
  ~logfile();

  filesystem* files = nullptr;
  int handle = -1;
  std::vector<char> buffer;             // followed by scanslack bytes of room
  std::vector<std::uint64_t> lineends;  // a bit for every LF in buffer
  std::size_t position = 0;
  std::size_t filled = 0;
  std::uint64_t bufferstart = 0;  // where in the file buffer[0] stands
  bool ended = false;
  bool atstart = true;
  std::string joined;        // a line that crossed the end of the buffer
  std::uint64_t lineno = 0;  // of the line last read, from 1
  std::string error;         // why a read failed
  /// Whether only lines with their line end are read: bytes after the last
  /// one (a line still being written) are left for a later reading.
  bool wholelines = false;
};

enum class logstatus { line, toolong, end, error };

/// Opens path for reading from byte from on (a line begins there), its
/// lines counted on from lineno; the bytes before from are not read where
/// the system can seek. Returns false, with failure saying why, when it
/// cannot be opened (missing, refused, not a regular file) or the bytes
/// before from cannot be passed over.
bool openlogfile(logfile& file, filesystem& files, const std::string& path,
                 inputfailure& failure, std::uint64_t from = 0, std::uint64_t lineno = 0);
/// Where the reading stands: the bytes up to the end of the last line read.
inline std::uint64_t logoffset(const logfile& file) { return file.bufferstart + file.position; }
/// Reads the next line into line (without its line end; valid until the
/// next read). Returns line, toolong for a line of more than longestlogline
/// bytes (passed over), end at the end of the file (with wholelines, at a
/// last line without its end, which is not counted), or error when a read
/// failed (file.error says why).
logstatus readlogline(logfile& file, std::string_view& line);
/// Closes the file if it is open.
void closelogfile(logfile& file);
