#pragma once
// The process entry of boardlog: its options, its usage and version texts,
// and a run that turns a package's logs into the transfer log.

#include <span>
#include <string>

#include "logs/convertlogs.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

/// The short usage text of boardlog, ended by LF.
std::string logusagetext();
/// boardlog's name and version, ended by LF.
std::string logversiontext();

/// A run of boardlog with arguments (those after the program name): the
/// lines to toout, or with --out FILE to that file by an atomic replace
/// through files, or with --update FILE appended to that file (today from
/// clock); every message row to rows, the progress row on progress when
/// not null. --help and --version print their text through toout.
/// Returns 0, or 255 for a bad command line (the usage on rows), a log
/// that cannot be read, output that cannot be written (without --out, a
/// toout that can take no bytes at all stops the run before a log is read)
/// or memory that runs out ("Out of memory"; an --out file stays as it was,
/// its replacement abandoned).
int logrun(std::span<const std::string> arguments, filesystem& files, clocksource& clock,
           console& rows, console* progress, const transferwriter& toout);

/// The process entry: logrun with the real files, console and standard
/// output.
int logmain(int argc, const char* const* argv);
