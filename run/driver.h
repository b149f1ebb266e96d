#pragma once
// One run of dlboard or ulboard, from start to exit status.

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "text/config.h"
#include "text/textfile.h"
#include "run/variant.h"
#include "tally/dirlist.h"
#include "tally/usertable.h"

struct runhost {
  console& screen;
  filesystem& files;
  clocksource& clock;
};

/// Everything a run holds from its start to its end.
struct runstate {
  calendardate today;
  std::string workingdir;
  std::string configpath;
  std::string bulletinbase;
  configfile config;
  std::uint32_t toplimit = 0;
  std::string logpath;
  std::string dlpathpath;
  std::uint32_t bulletincount = 0;
  dirlist directories;
  usertable users;
  textfile log;
  bool haslog = false;
  std::uint64_t linecounter = 0;
  console* screen = nullptr;
};

/// Runs the whole program for one variant with state of the caller's, so a
/// test can look at the tally afterwards. Returns the exit status.
int runboard(const variant& build, runhost& host, runstate& state);
/// Runs the whole program for one variant. Returns the exit status: 0, 255
/// (configuration or bulletin problem, log read error) or 254 (dlpath file).
int runboard(const variant& build, runhost& host);
