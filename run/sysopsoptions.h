#pragma once
// boardlog's --sysops, --level and --also read from its command line: the
// run that writes the exclusion file from the package's user base.

#include <string>

#include "logs/sysoplist.h"
#include "text/options.h"

/// Whether given asks for the exclusion file: --sysops, or --level or
/// --also (which are wrong without it).
bool wantssysops(const givenarguments& given);
/// Fills settings from given for format. Returns false with error set (the
/// row after "boardlog: ") for --level or --also without --sysops, --since
/// or a log with it, or a level that is no number or out of the package's
/// range.
bool readsysopsoptions(const givenarguments& given, logformat format, sysopsettings& settings,
                       std::string& error);
