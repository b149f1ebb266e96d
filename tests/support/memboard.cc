/*
 * Turns a test's short file names into the absolute keys of memfiles, sets its faults there, and
 * runs the program on it.
 */
#include "support/memboard.h"

#include "platform/headlessconsole.h"
#include "support/inprocess.h"

void memboard::remove(const std::string& name) {
  std::string path = files.absolute(name);
  std::erase_if(files.nodes, [&path](const auto& node) {
    // The added slash keeps "/bbs/graph2" when "/bbs/graph" is removed.
    return node.first == path || node.first.starts_with(path + "/");
  });
}

void memboard::failread(const std::string& name, std::size_t at) {
  files.failreadpath = files.absolute(name);
  files.failreadat = at;
}

void memboard::failwrite(const std::string& name, std::size_t at, bool commit) {
  files.failwritepath = files.absolute(name);
  files.failwriteat = at;
  files.failcommit = commit;
}

int memboard::run(const variant& build) {
  // Rows are appended, so a second run's follow the first's.
  headlessconsole screen{[this](std::string_view text) { rows += text; }};
  return runinprocess(build, screen, files, clock, state);
}
