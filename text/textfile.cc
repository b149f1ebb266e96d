#include "text/textfile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t buffersize = 64 * 1024;
constexpr char ctrlz = 26;
// The UTF-8 byte-order mark that editors on Windows put at the start of a
// file: no part of the text.
constexpr std::string_view byteordermark = "\xEF\xBB\xBF";

}  // namespace

bool opentextfile(textfile& file, filesystem& files, const std::string& path) {
  closetextfile(file);
  file.failure = {};
  file.input = openheldinput(files, path, file.failure);
  file.position = file.filled = 0;
  file.ended = file.failed = false;
  file.atstart = true;
  file.linelength = 0;
  if (!file.input.held()) return false;
  file.buffer.resize(buffersize + scanslack);
  file.lineends.resize(buffersize / 64 + 1);
  return true;
}

namespace {

// Reads into the buffer from offset from on. Returns the count read, 0 at
// the end of the file, -1 when the read fails.
long readat(textfile& file, std::size_t from) {
  return file.input.files()->readinput(file.input.get(), file.buffer.data() + from, buffersize - from,
                               file.failure.error);
}

// Whether the first filled bytes of the buffer could still be, or begin, a
// byte-order mark.
bool mayholdmark(const textfile& file, std::size_t filled) {
  std::size_t size = std::min(filled, byteordermark.size());
  return std::string_view(file.buffer.data(), size) == byteordermark.substr(0, size);
}

// Fills the buffer anew. A byte-order mark at the start of the file is
// passed over, and a Ctrl-Z ends the file, so nothing after it is kept.
// Returns false when the read fails.
bool refill(textfile& file) {
  long got = readat(file, 0);
  if (got < 0) return false;
  std::size_t filled = static_cast<std::size_t>(got);
  std::size_t start = 0;
  if (file.atstart) {
    file.atstart = false;
    // Short reads may bring the mark in parts.
    while (got > 0 && filled < byteordermark.size() && mayholdmark(file, filled)) {
      got = readat(file, filled);
      if (got < 0) return false;
      filled += static_cast<std::size_t>(got);
    }
    if (filled >= byteordermark.size() && mayholdmark(file, filled)) start = byteordermark.size();
  }
  file.position = start;
  file.filled = filled;
  if (got == 0) file.ended = true;
  if (const void* z = std::memchr(file.buffer.data(), ctrlz, file.filled)) {
    file.filled = static_cast<std::size_t>(static_cast<const char*>(z) - file.buffer.data());
    file.ended = true;
  }
  markeither(file.buffer.data(), file.filled, '\n', '\r', file.lineends.data());
  return true;
}

// The usual line, wholly in the buffer, at most 98 characters and ending in
// LF or CR LF with no other CR: taken where it stands rather than byte by
// byte, its CR LF made into LF in the buffer itself.
bool takewholeline(textfile& file) {
  char* start = file.buffer.data() + file.position;
  std::size_t limit = std::min(file.filled, file.position + linepiece + 1);
  char* end = file.buffer.data() + limit;
  const char* hit = file.buffer.data() + nextmark(file.lineends.data(), file.position, limit);
  if (hit == end) return false;
  std::size_t body = static_cast<std::size_t>(hit - start);
  std::size_t taken = body + 1;
  if (*hit == '\r') {
    if (hit + 1 == end || hit[1] != '\n') return false;
    ++taken;
  }
  if (body + 1 > linepiece) return false;
  start[body] = '\n';
  file.linestart = start;
  file.linelength = body + 1;
  file.position += taken;
  return true;
}

}  // namespace

linestatus readtextline(textfile& file) {
  if (file.failed) return linestatus::error;
  if (file.position < file.filled && takewholeline(file)) return linestatus::line;
  std::size_t length = 0;
  while (length < linepiece) {
    if (file.position == file.filled) {
      if (file.ended || !file.input.held()) break;
      if (!refill(file)) {
        file.failed = true;
        return linestatus::error;
      }
      continue;
    }
    char c = file.buffer[file.position++];
    if (c == '\r') continue;
    file.line[length++] = c;
    if (c == '\n') break;
  }
  if (length == 0) return linestatus::end;
  file.linestart = file.line;
  file.linelength = length;
  return linestatus::line;
}

void closetextfile(textfile& file) { file.input.reset(); }
