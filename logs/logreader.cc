/*
 * Hands the end of a log and the question of its shape to its format's own session state.
 */
#include "logs/logreader.h"

void endformatlog(logformat format, logstate& state) {
  if (format == logformat::wwiv) endwwivlog(state.wwiv);
}

bool formatknown(logformat format, const logstate& state) {
  // An empty log passes for any format.
  if (!state.anylines) return true;
  switch (format) {
    case logformat::synchronet: return state.synchronet.known;
    case logformat::mystic: return state.mystic.known;
    case logformat::wwiv: return state.wwiv.known;
  }
  return false;
}
