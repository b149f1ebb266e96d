#pragma once
// One run of dlboard or ulboard, from start to exit status.

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "run/runoptions.h"
#include "run/variant.h"
#include "tally/scanlog.h"
#include "tally/usertable.h"

/// What a run works with: the console, the files and the clock, how many
/// threads may look files up (the programs take the default; a benchmark
/// or a test may choose) and what the command line asked for.
struct runhost {
  console& screen;
  filesystem& files;
  clocksource& clock;
  lookupsettings lookups = {};
  runoptions options = {};
};

/// What a run is told or works out before it reads the transfer log: the
/// date, the composed paths and the configuration header.
struct runsettings {
  calendardate today;
  std::string workingdir;
  std::string configpath;
  std::string bulletinbase;
  std::string exclusionpath;
  std::uint32_t toplimit = 0;
  std::string logpath;
  std::string dlpathpath;
  std::uint32_t bulletincount = 0;
};

/// What a run works out from the log: the users (in rank order once the
/// scan is done) and the line counter as last shown.
struct runresults {
  usertable users;
  std::uint64_t linecounter = 0;
};

/// What a run leaves for its caller to look at. The files it opens are its
/// own and are closed before runprogram returns, whatever the outcome.
struct runstate {
  runsettings settings;
  runresults results;
};

/// Runs the whole program for one variant on the console, files and clock
/// of host (the system's, or a test's), with state of the caller's, so a
/// test can look at the tally afterwards. Returns the exit status.
int runprogram(const variant& build, runhost& host, runstate& state);
/// Runs the whole program for one variant. Returns the exit status: 0, 255
/// (configuration, exclusion file or bulletin problem, log read error) or
/// 254 (dlpath file).
int runprogram(const variant& build, runhost& host);
