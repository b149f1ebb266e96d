#include "logs/logreader.h"

void endformatlog(logformat format, logstate& state) {
  if (format == logformat::wwiv) endwwivlog(state.wwiv);
}

bool formatknown(logformat format, const logstate& state) {
  if (!state.anylines) return true;
  switch (format) {
    case logformat::synchronet: return state.synchronet.known;
    case logformat::mystic: return state.mystic.known;
    case logformat::wwiv: return state.wwiv.known;
  }
  return false;
}

std::string_view packagename(logformat format) {
  switch (format) {
    case logformat::synchronet: return "Synchronet";
    case logformat::mystic: return "Mystic";
    case logformat::wwiv: return "WWIV";
  }
  return {};
}
