#pragma once
// The program, or its bulletin writer alone, run inside the test process on
// a console, files and clock of the test's choosing.

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "run/driver.h"
#include "tally/usertable.h"
#include "text/config.h"

/// Runs build as the process entry does, with options, then finishes the
/// console. Returns the exit status; state holds what the run worked out.
int runinprocess(const variant& build, console& screen, filesystem& files, clocksource& clock,
                 runstate& state, const runoptions& options = {});

/// Five header lines for the writer's tests: toplimit 10, log.txt,
/// dlpath.txt, 0 and one bulletin. The style lines follow them.
extern const std::string configheader;

/// Opens the configuration at path and reads its five header lines, so the
/// next line read is the first style line. Returns false when it cannot be
/// opened or a header line cannot be read.
bool openatstylelines(configfile& config, filesystem& files, const std::string& path);

/// Writes the bulletins and closes the configuration, then shows a fault
/// as the driver does. Returns the exit status: 0, or 255 on a fault.
int writeandreport(configfile& config, const usertable& table, std::uint32_t toplimit,
                   std::uint32_t bulletincount, const std::string& bulletinbase,
                   filesystem& files, console& screen);
