#include "run/driver.h"

#include "bulletin/writebulletins.h"
#include "tally/reportwindow.h"
#include "tally/scanlog.h"

namespace {

// After every log line: the number of the line that would come next.
void countline(void* context) {
  runstate& state = *static_cast<runstate*>(context);
  state.linecounter += 1;
  state.screen->showcounter(state.linecounter);
}

int stop(console& screen, std::string_view message, int status) {
  screen.write(message);
  screen.write("\r\n");
  return status;
}

// The configuration header: lines 1 to 3, the download directories right
// after line 3, then lines 4 and 5.
int readheader(runstate& state, filesystem& files, console& screen) {
  constexpr std::string_view readerror = "Error reading cfgfile";
  configfile& config = state.config;
  if (!readnumberline(config, state.toplimit)) return stop(screen, readerror, 255);
  if (!readpathline(config, state.logpath)) return stop(screen, readerror, 255);
  if (!readpathline(config, state.dlpathpath)) return stop(screen, readerror, 255);
  switch (loaddirlist(state.directories, files, state.dlpathpath)) {
    case dirliststatus::cannotopen: return stop(screen, "Error opening dlpath file", 254);
    case dirliststatus::readerror: return stop(screen, "Error reading dlpath file", 254);
    case dirliststatus::loaded: break;
  }
  std::uint32_t ignored = 0;  // line 4 has no effect
  if (!readnumberline(config, ignored)) return stop(screen, readerror, 255);
  if (!readnumberline(config, state.bulletincount)) return stop(screen, readerror, 255);
  return 0;
}

}  // namespace

int runboard(const variant& build, runhost& host, runstate& state) {
  console& screen = host.screen;
  filesystem& files = host.files;
  state.screen = &screen;

  screen.setcolour(consolecyan);
  state.today = host.clock.today();
  state.workingdir = files.workingdirectory();
  state.configpath = state.workingdir + std::string(build.configname);
  state.bulletinbase = state.workingdir + std::string(build.bulletinname);

  if (!openconfig(state.config, files, state.configpath)) {
    return stop(screen, "Error opening cfgfile", 255);
  }
  if (int status = readheader(state, files, screen)) return status;

  state.users = usertable();
  state.haslog = opentextfile(state.log, files, state.logpath);
  if (!state.haslog) screen.write("Error opening downtxtfile\r\n");

  screen.write("Processing download.txt [");
  screen.markcounter();
  screen.write("     ]");
  screen.setcolour(consolewhite);
  state.linecounter = 1;
  reportwindow window = makereportwindow(state.today);
  bool scanned = scanlog(state.haslog ? &state.log : nullptr, window, build.transfertag,
                         state.directories, files, state.users, {countline, &state});
  screen.setcolour(consolecyan);
  screen.write("\r\n");
  if (!scanned) return stop(screen, "Error reading downtxtfile", 255);
  screen.write("Sorting users.\r\n");

  rankusers(state.users);

  screen.write(build.finalmessage);
  screen.write("\r\n");
  return writebulletins(state.config, state.users, state.toplimit, state.bulletincount,
                        state.bulletinbase, files, screen);
}

int runboard(const variant& build, runhost& host) {
  runstate state;
  return runboard(build, host, state);
}
