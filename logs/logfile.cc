#include "logs/logfile.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "text/bytescan.h"

namespace {

// Large reads into one buffer: a year of daily logs is read about as fast
// as the disk gives it, the buffers of six reading threads in little
// memory.
constexpr std::size_t buffersize = 128 * 1024;
constexpr std::string_view byteordermark = "\xEF\xBB\xBF";

std::string_view withoutcr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Fills the buffer anew. Returns false when the read fails.
bool refill(logfile& file) {
  long got = file.files->readinput(file.handle, file.buffer.data(), buffersize, file.error);
  if (got < 0) return false;
  file.bufferstart += file.filled;
  file.position = 0;
  file.filled = static_cast<std::size_t>(got);
  if (got == 0) file.ended = true;
  return true;
}

// Marks the line ends of the whole buffer at once, rather than searching
// for each.
void marklineends(logfile& file) {
  markeither(file.buffer.data(), file.filled, '\n', '\n', file.lineends.data());
}

}  // namespace

// The members' defaults are set first, so the assignment finds handle -1 here and has nothing to
// close.
logfile::logfile(logfile&& other) noexcept { *this = std::move(other); }

logfile& logfile::operator=(logfile&& other) noexcept {
  if (this != &other) {
    closelogfile(*this);
    files = other.files;
    handle = std::exchange(other.handle, -1);
    buffer = std::move(other.buffer);
    lineends = std::move(other.lineends);
    position = other.position;
    filled = other.filled;
    bufferstart = other.bufferstart;
    ended = other.ended;
    atstart = other.atstart;
    joined = std::move(other.joined);
    lineno = other.lineno;
    error = std::move(other.error);
    wholelines = other.wholelines;
  }
  return *this;
}

logfile::~logfile() { closelogfile(*this); }

bool openlogfile(logfile& file, filesystem& files, const std::string& path,
                 inputfailure& failure, std::uint64_t from, std::uint64_t lineno) {
  closelogfile(file);
  file.files = &files;
  file.handle = files.openinput(path, failure);
  file.position = file.filled = 0;
  file.bufferstart = 0;
  file.ended = false;
  file.atstart = from == 0;
  file.joined.clear();
  file.lineno = lineno;
  file.error.clear();
  if (file.handle < 0) return false;
  // Kept from a log read before: a run reads one log after another.
  file.buffer.resize(buffersize + scanslack);
  file.lineends.resize(buffersize / 64 + 1);
  // A night's reading of a long log starts where the last one ended; only
  // where the system cannot seek are the bytes before from read and passed
  // over.
  if (from > 0 && files.seekinput(file.handle, from, file.error)) file.bufferstart = from;
  file.error.clear();
  while (logoffset(file) < from && !file.ended) {
    if (!refill(file)) {
      failure = {file.error, false};
      closelogfile(file);
      return false;
    }
    file.position = static_cast<std::size_t>(std::min<std::uint64_t>(from - file.bufferstart, file.filled));
    marklineends(file);
  }
  return true;
}

logstatus readlogline(logfile& file, std::string_view& line) {
  if (file.handle < 0) return logstatus::end;
  file.joined.clear();
  bool toolong = false;
  bool any = false;
  bool unended = false;
  for (;;) {
    if (file.position == file.filled) {
      if (file.ended) {
        unended = true;
        break;
      }
      if (!refill(file)) return logstatus::error;
      if (file.atstart) {
        file.atstart = false;
        // Short reads may bring the mark in parts.
        while (!file.ended && file.filled < byteordermark.size() &&
               byteordermark.starts_with(std::string_view(file.buffer.data(), file.filled))) {
          long got = file.files->readinput(file.handle, file.buffer.data() + file.filled,
                                           buffersize - file.filled, file.error);
          if (got < 0) return logstatus::error;
          if (got == 0) file.ended = true;
          file.filled += static_cast<std::size_t>(got);
        }
        if (std::string_view(file.buffer.data(), file.filled).starts_with(byteordermark))
          file.position = byteordermark.size();
      }
      marklineends(file);
      continue;
    }
    any = true;
    const char* start = file.buffer.data() + file.position;
    std::size_t left = file.filled - file.position;
    std::size_t at = nextmark(file.lineends.data(), file.position, file.filled);
    const char* lf = at < file.filled ? file.buffer.data() + at : nullptr;
    std::size_t length = lf ? at - file.position : left;
    file.position += lf ? length + 1 : length;
    if (lf && file.joined.empty() && !toolong) {
      ++file.lineno;
      if (length > longestlogline + 1) return logstatus::toolong;
      line = withoutcr(std::string_view(start, length));
      if (line.size() > longestlogline) return logstatus::toolong;
      return logstatus::line;
    }
    if (!toolong) {
      if (file.joined.size() + length > longestlogline + 1) {
        toolong = true;
        file.joined.clear();
      } else {
        file.joined.append(start, length);
      }
    }
    if (lf) break;
  }
  if (!any || (unended && file.wholelines)) return logstatus::end;
  ++file.lineno;
  if (toolong) return logstatus::toolong;
  line = withoutcr(file.joined);
  if (line.size() > longestlogline) return logstatus::toolong;
  return logstatus::line;
}

void closelogfile(logfile& file) {
  if (file.handle >= 0 && file.files) file.files->closeinput(file.handle);
  file.handle = -1;
}
