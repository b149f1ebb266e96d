#include "run/driver.h"

#include "bulletin/writebulletins.h"
#include "tally/dirlist.h"
#include "tally/reportwindow.h"
#include "tally/scanlog.h"
#include "text/config.h"
#include "text/textfile.h"

namespace {

// The files a run holds open. Each closes itself, so every way out of
// runboard, the error statuses included, leaves nothing open.
struct runinputs {
  configfile config;
  dirlist directories;
  textfile log;
  bool haslog = false;
};

// The line counter: after every log line, the number of the line that
// would come next. It is counted here and handed to the results after the
// scan: written beside the user table on every line, it would share a
// cache line with what the tally thread updates on every counted one.
struct counterprogress : scanprogress {
  explicit counterprogress(console& screen) : screen(screen) {}
  void linescanned() override {
    linecounter += 1;
    screen.showcounter(linecounter);
  }
  console& screen;
  std::uint64_t linecounter = 1;
};

int stop(console& screen, std::string_view message, int status) {
  screen.write(message);
  screen.write("\r\n");
  return status;
}

// The configuration header: lines 1 to 3, the download directories right
// after line 3, then lines 4 and 5.
int readheader(runsettings& settings, runinputs& inputs, filesystem& files, console& screen) {
  constexpr std::string_view readerror = "Error reading cfgfile";
  configfile& config = inputs.config;
  if (!readnumberline(config, settings.toplimit)) return stop(screen, readerror, 255);
  if (!readpathline(config, settings.logpath)) return stop(screen, readerror, 255);
  if (!readpathline(config, settings.dlpathpath)) return stop(screen, readerror, 255);
  switch (loaddirlist(inputs.directories, files, settings.dlpathpath)) {
    case dirliststatus::cannotopen: return stop(screen, "Error opening dlpath file", 254);
    case dirliststatus::readerror: return stop(screen, "Error reading dlpath file", 254);
    case dirliststatus::loaded: break;
  }
  std::uint32_t ignored = 0;  // line 4 has no effect
  if (!readnumberline(config, ignored)) return stop(screen, readerror, 255);
  if (!readnumberline(config, settings.bulletincount)) return stop(screen, readerror, 255);
  return 0;
}

}  // namespace

int runboard(const variant& build, runhost& host, runstate& state) {
  console& screen = host.screen;
  filesystem& files = host.files;
  runsettings& settings = state.settings;
  runresults& results = state.results;
  runinputs inputs;

  screen.setcolour(consolecyan);
  settings.today = host.clock.today();
  settings.workingdir = files.workingdirectory();
  settings.configpath = settings.workingdir + std::string(build.configname);
  settings.bulletinbase = settings.workingdir + std::string(build.bulletinname);

  if (!openconfig(inputs.config, files, settings.configpath)) {
    return stop(screen, "Error opening cfgfile", 255);
  }
  if (int status = readheader(settings, inputs, files, screen)) return status;

  results.users = usertable();
  inputs.haslog = opentextfile(inputs.log, files, settings.logpath);
  if (!inputs.haslog) screen.write("Error opening downtxtfile\r\n");

  screen.write("Processing download.txt [");
  screen.markcounter();
  screen.write("     ]");
  screen.setcolour(consolewhite);
  counterprogress progress(screen);
  bool scanned = scanlog(inputs.haslog ? &inputs.log : nullptr, makereportwindow(settings.today),
                         build.transfertag, inputs.directories, files, results.users, progress,
                         host.lookups);
  results.linecounter = progress.linecounter;
  closetextfile(inputs.log);
  closedirlist(inputs.directories);
  screen.setcolour(consolecyan);
  screen.write("\r\n");
  if (!scanned) return stop(screen, "Error reading downtxtfile", 255);
  screen.write("Sorting users.\r\n");

  rankusers(results.users);

  screen.write(build.finalmessage);
  screen.write("\r\n");
  bulletinoutcome outcome = writebulletins(inputs.config, results.users, settings.toplimit,
                                           settings.bulletincount, settings.bulletinbase, files);
  closeconfig(inputs.config);
  return reportbulletinfault(outcome, screen);
}

int runboard(const variant& build, runhost& host) {
  runstate state;
  return runboard(build, host, state);
}
