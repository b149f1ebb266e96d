/*
 * Turns the command line into an exit status: a text asked for by the first argument is printed at
 * once, anything else is parsed into options, and a run gets the system's console, files and
 * clock.
 */
#include "run/boardmain.h"

#include <string_view>

#include "platform/clock.h"
#include "platform/openconsole.h"
#include "platform/hostfiles.h"
#include "platform/oneheap.h"
#include "platform/signals.h"
#include "platform/standardhandles.h"
#include "platform/standardoutput.h"
#include "run/driver.h"

request firstargument(int argc, const char* const* argv) {
  // A string_view made from a null pointer is undefined, so argv[1] is tested first.
  if (argc < 2 || !argv[1]) return request::run;
  std::string_view first = argv[1];
  if (first == "--help" || first == "-h") return request::help;
  if (first == "--version") return request::version;
  return request::run;
}

std::string versiontext(const variant& build) {
  return std::string(build.programname) + " " DLBOARD_VERSION "\n";
}

int boardmain(const variant& build, int argc, const char* const* argv) {
  switch (firstargument(argc, argv)) {
    // Answered before the options are parsed, so a wrong option after --help cannot turn it into a
    // usage error.
    case request::help: return writestandardoutput(usagetext(build)) ? 0 : 255;
    case request::version: return writestandardoutput(versiontext(build)) ? 0 : 255;
    case request::run: break;
  }
  runoptions options;
  if (int status = takerunoptions(build, argc, argv, options)) return status;
  if (options.help) return writestandardoutput(usagetext(build)) ? 0 : 255;
  if (options.version) return writestandardoutput(versiontext(build)) ? 0 : 255;
  return runonsystem(build, options);
}

int runonsystem(const variant& build, const runoptions& options, const lookupsettings& lookups) {
  if (!openstandardhandles()) return 255;
  installsignalcleanup();
  useoneheap();
  std::unique_ptr<console> screen = openconsole();
  hostfiles files;
  localclock clock;
  runhost host{*screen, files, clock, lookups, options};
  int status = runprogram(build, host);
  // Reached when memory runs out during the run too, since runprogram catches bad_alloc and
  // returns 255.
  screen->finish();
  return status;
}
