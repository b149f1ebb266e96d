#pragma once
// A small BBS for the tally tests: two download directories and a log of
// both kinds with lines that do not count, and the bulletins it gives.

#include <string>

#include "support/scratch.h"

/// Writes the BBS under dir with every log line dated d.
void maketallybbs(const scratchdir& dir, const std::string& d);
/// The download bulletin of that BBS.
extern const std::string tallydndat;
/// The upload bulletin of that BBS.
extern const std::string tallyupdat;
