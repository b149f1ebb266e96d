// The line reader, the number reader and the configuration's line readers
// over arbitrary bytes, against their plain reference forms.
//
// Input: byte 0 is the most a read of the file gives at once (0: as much as
// asked); bytes 1 and 2 (little-endian) the offset at which reading starts to
// fail, 0xFFFF for never; the rest is the file.

#include <array>
#include <cstdint>
#include <string>

#include "check.h"
#include "support/memfiles.h"
#include "reference.h"
#include "text/config.h"
#include "text/parsenumber.h"
#include "text/textfile.h"

namespace {

std::array<std::string, 8> asarray(const styleline& s) {
  return {s.rankstyle, s.namestyle, s.bytesstyle, s.countstyle,
          s.pctstyle,  s.barstyle,  s.framestyle, s.sparetoken};
}

std::string aspath(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  for (char& c : line) {
    if (c == '\\') c = '/';
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
  fuzzcheck(parsenumber(bytes) == referencenumber(bytes), "parsenumber of the whole input");

  memfiles files;
  files.readchunk = data[0];
  std::size_t fault = static_cast<std::size_t>(data[1] | (data[2] << 8));
  files.addfile("in.txt", bytes);
  bool failing = fault != 0xFFFF && fault <= bytes.size();
  if (failing) {
    files.failreadpath = files.absolute("in.txt");
    files.failreadat = fault;
  }

  // What the reader must give: every line, or the whole lines before the
  // failing read and then an error (unless a Ctrl-Z ended the text first).
  std::vector<std::string> expected = referencelines(bytes);
  bool expecterror = false;
  if (failing) {
    std::string seen = bytes.substr(0, fault);
    if (seen.find('\x1a') == std::string::npos) {
      expected = referencelines(seen);
      if (!expected.empty() && !referencewhole(expected.back())) expected.pop_back();
      expecterror = true;
    }
  }

  textfile file;
  fuzzcheck(opentextfile(file, files, "in.txt"), "a regular file opens");
  for (const std::string& line : expected) {
    fuzzcheck(readtextline(file) == linestatus::line, "a line where one is due");
    fuzzcheck(textline(file).text() == line, "the line as DOS text gives it");
    std::string_view text = textline(file);
    fuzzcheck(parsenumber(text) == referencenumber(text), "parsenumber of a line");
  }
  linestatus last = expecterror ? linestatus::error : linestatus::end;
  fuzzcheck(readtextline(file) == last, "how the text ends");
  fuzzcheck(readtextline(file) == last, "the end is lasting");
  closetextfile(file);
  fuzzcheck(files.openinputs() == 0, "the file is closed");

  // The same lines through the configuration reader, taking each as a
  // number, a path or a style line in turn, then past the end.
  configfile config;
  fuzzcheck(openconfig(config, files, "in.txt"), "the configuration opens");
  std::size_t reads = expected.size() + (expecterror ? 1 : 3);
  styleline style;
  for (std::size_t i = 0; i < reads; ++i) {
    std::string line = i < expected.size() ? expected[i] : std::string();
    bool due = i < expected.size() || !expecterror;
    switch (i % 3) {
      case 0: {
        std::uint32_t value = 12345;
        bool ok = readnumberline(config, value);
        fuzzcheck(ok == due, "readnumberline succeeds exactly when a line is due");
        if (ok) fuzzcheck(value == referencenumber(line), "readnumberline's value");
        break;
      }
      case 1: {
        std::string path = "stale";
        bool ok = readpathline(config, path);
        fuzzcheck(ok == due, "readpathline succeeds exactly when a line is due");
        if (ok) fuzzcheck(path == aspath(line), "readpathline's path");
        break;
      }
      default: {
        bool ok = readstyleline(config, style);
        fuzzcheck(ok == due, "readstyleline succeeds exactly when a line is due");
        if (ok) fuzzcheck(asarray(style) == referencetokens(line), "readstyleline's tokens");
        break;
      }
    }
  }
  closeconfig(config);
  fuzzcheck(files.openinputs() == 0, "the configuration is closed");
  return 0;
}
