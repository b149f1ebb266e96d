#include "text/config.h"

#include "text/dospath.h"
#include "text/fields.h"
#include "text/parsenumber.h"

namespace {

// The next line, or an empty one past the end of the file. Returns false
// when the read fails.
bool nextline(configfile& config, std::string_view& line) {
  linestatus status = readtextline(config.file);
  if (status == linestatus::error) return false;
  line = status == linestatus::line ? textline(config.file) : std::string_view();
  return true;
}

}  // namespace

bool openconfig(configfile& config, filesystem& files, const std::string& path) {
  config.path = path;
  return opentextfile(config.file, files, path);
}

bool readnumberline(configfile& config, std::uint32_t& value) {
  std::string_view line;
  if (!nextline(config, line)) return false;
  value = parsenumber(line);
  return true;
}

bool readpathline(configfile& config, std::string& path) {
  std::string_view line;
  if (!nextline(config, line)) return false;
  path.assign(withoutlineend(line));
  dospath(path);
  return true;
}

bool readstyleline(configfile& config, styleline& tokens) {
  std::string_view line;
  if (!nextline(config, line)) return false;
  // The LF stays on the line: it ends the last piece, or is a piece of its
  // own after a trailing blank.
  std::string* slots[] = {&tokens.rankstyle, &tokens.namestyle, &tokens.bytesstyle,
                          &tokens.countstyle, &tokens.pctstyle, &tokens.barstyle,
                          &tokens.framestyle, &tokens.sparetoken};
  std::size_t position = 0;
  for (std::string* slot : slots) slot->assign(nextfield(line, position, ' '));
  return true;
}

void closeconfig(configfile& config) { closetextfile(config.file); }
