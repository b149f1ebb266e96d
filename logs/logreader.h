#pragma once
// One log's reading as plain data: how far it has gone and what its
// package's reader holds between lines (the session still open at the end
// of what was read among it), so a reading can stop at the end of a line
// and go on later from there, in this run or, written out, in another.

#include <cstdint>
#include <string_view>

#include "logs/logformat.h"
#include "logs/mystic.h"
#include "logs/synchronet.h"
#include "logs/wwiv.h"

struct logstate {
  std::uint64_t offset = 0;  // the bytes read: up to the end of the last line read
  std::uint64_t lineno = 0;  // the lines read
  bool anylines = false;     // whether a line that is not empty was read
  synchronetsession synchronet;
  mysticsession mystic;
  wwivsession wwiv;
};

/// Reads line number state.lineno (counted already) of a log of format
/// into state. A WWIV reader may settle earlier lines into
/// state.wwiv.settled. It runs for every line: inline, so most lines are
/// passed over on their first bytes.
inline lineresult readformatline(logformat format, logstate& state, std::string_view line) {
  if (!line.empty()) state.anylines = true;
  switch (format) {
    case logformat::synchronet:
      if (!synchronetmayread(line)) return {};
      return readsynchronetline(state.synchronet, line);
    case logformat::mystic: return readmysticline(state.mystic, line);
    case logformat::wwiv: return readwwivline(state.wwiv, line, state.lineno);
  }
  return {};
}
/// At the end of a log: what its reader still holds is settled.
void endformatlog(logformat format, logstate& state);
/// Whether the log read so far is one of format's: it holds no line that
/// is not empty, or one of the package's own shapes.
bool formatknown(logformat format, const logstate& state);
