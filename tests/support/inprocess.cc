/*
 * Lets tests drive a whole run, or only the writing of bulletins from an open configuration,
 * without a child process. openatstylelines leaves the configuration at the point where
 * writeandreport takes over, and writeandreport closes it.
 */
#include "support/inprocess.h"

#include "bulletin/writebulletins.h"
#include "run/reportbulletin.h"

int runinprocess(const variant& build, console& screen, filesystem& files, clocksource& clock,
                 runstate& state, const runoptions& options) {
  // The empty braces leave the look-up settings at their defaults.
  runhost host{screen, files, clock, {}, options};
  int status = runprogram(build, host, state);
  screen.finish();
  return status;
}

const std::string configheader = "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\n";

bool openatstylelines(configfile& config, filesystem& files, const std::string& path) {
  if (!openconfig(config, files, path)) return false;
  std::uint32_t number = 0;
  std::string text;
  // The reads follow the five lines of configheader in order; their values are dropped, and the
  // first failure stops the rest.
  return readnumberline(config, number) && readpathline(config, text) &&
         readpathline(config, text) && readnumberline(config, number) &&
         readnumberline(config, number);
}

int writeandreport(configfile& config, const usertable& table, std::uint32_t toplimit,
                   std::uint32_t bulletincount, const std::string& bulletinbase,
                   filesystem& files, console& screen) {
  bulletinoutcome outcome =
      writebulletins(config, table, toplimit, bulletincount, bulletinbase, files);
  closeconfig(config);
  return reportbulletinfault(outcome, screen);
}
