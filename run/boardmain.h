#pragma once
// The process entry of dlboard and ulboard: the usage and version texts
// asked for by the first argument, or the options and a run.

#include <string>

#include "run/runoptions.h"
#include "run/variant.h"
#include "tally/countedlines.h"

/// What the first argument asks for: the usage or the version text,
/// whatever follows it, or a run with the options the arguments give.
enum class request { run, help, version };

/// help for "--help" or "-h" as the first argument, version for
/// "--version", run for anything else or no argument at all.
request firstargument(int argc, const char* const* argv);
/// The program's name and version, ended by LF.
std::string versiontext(const variant& build);

/// The process entry of a program: prints the text a request asks for on
/// stdout (0, or 255 when stdout cannot take it) without touching a file;
/// stops with the usage on stderr and 255 when the options are wrong; or
/// runs with the real console, files and clock and returns its status.
int boardmain(const variant& build, int argc, const char* const* argv);
/// runprogram on the system's own console, files and clock, with options,
/// the files looked up as lookups asks (the programs take the default; a
/// benchmark chooses). Returns the exit status.
int runonsystem(const variant& build, const runoptions& options = {},
                const lookupsettings& lookups = {});
