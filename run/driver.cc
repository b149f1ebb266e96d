#include "run/driver.h"

#include <new>
#include <stdexcept>
#include <vector>

#include "bulletin/rankingjson.h"
#include "bulletin/writebulletins.h"
#include "run/reportbulletin.h"
#include "tally/dirlist.h"
#include "tally/exclusions.h"
#include "tally/reportwindow.h"
#include "tally/scanlog.h"
#include "text/config.h"
#include "text/directoryof.h"
#include "text/outputclash.h"
#include "text/quotepath.h"
#include "text/textfile.h"

namespace {

// The files a run holds open. Each closes itself, so every way out of
// runprogram, the error statuses included, leaves nothing open.
struct runinputs {
  configfile config;
  dirlist directories;
  exclusions excluded;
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

// One run at a time writes the bulletins of a BBS, so a set of bulletins
// always comes from one run (ten runs started together each wait their
// turn). Held from before the final message to the end of the run; once it
// is held, what killed runs left in the directory goes. Where no lock can
// be had, the run says so; a directory whose link the run may not follow
// is left to the caller to refuse.
lockhandle lockbulletins(filesystem& files, const std::string& directory, console& screen) {
  lockhandle lock = holdwritinglock(files, directory, false);
  if (lock.get() == lockbusy) {
    screen.write("Waiting for another run to finish writing.\r\n");
    lock = holdwritinglock(files, directory, true);
  }
  if (lock.get() == locknotheld) {
    screen.write("Warning: writing lock not taken: " + quotepath(directory) + "\r\n");
  }
  if (lock.held()) files.removestaletemps(lock.get());
  return lock;
}

// A message, then the row that says which file it is about and why.
void report(console& screen, std::string_view message, const std::string& path,
            const std::string& error) {
  screen.write(std::string(message) + "\r\n" + detailrow(path, error) + "\r\n");
}

int stop(console& screen, std::string_view message, const std::string& path,
         const std::string& error, int status) {
  report(screen, message, path, error);
  return status;
}

// After the dlpath file: every entry whose directory is not there to be
// searched, in dlpath order, and a file that lists none, since each leaves
// every length 0 without a word.
void warndirectories(const dirlist& list, const std::string& workingdir, console& screen) {
  if (list.entries.empty()) screen.write("Warning: no download directories\r\n");
  for (const direntry& entry : list.entries) {
    if (entry.found) continue;
    std::string directory = directorypart(entry);
    screen.write("Warning: download directory not found: " +
                 quotepath(directory.empty() ? workingdir : directory) + "\r\n");
  }
}

// The configuration header: lines 1 to 3, the download directories right
// after line 3, then lines 4 and 5.
int readheader(runsettings& settings, runinputs& inputs, filesystem& files, console& screen) {
  configfile& config = inputs.config;
  auto readfailed = [&] {
    return stop(screen, "Error reading cfgfile", settings.configpath, config.file.failure.error,
                255);
  };
  if (!readnumberline(config, settings.toplimit)) return readfailed();
  if (!readpathline(config, settings.logpath)) return readfailed();
  if (!readpathline(config, settings.dlpathpath)) return readfailed();
  dirlist& directories = inputs.directories;
  switch (loaddirlist(directories, files, settings.dlpathpath)) {
    case dirliststatus::cannotopen:
      return stop(screen, "Error opening dlpath file", settings.dlpathpath, directories.error, 254);
    case dirliststatus::readerror:
      return stop(screen, "Error reading dlpath file", settings.dlpathpath, directories.error, 254);
    case dirliststatus::loaded: break;
  }
  warndirectories(directories, settings.workingdir, screen);
  std::uint32_t ignored = 0;  // line 4 has no effect
  if (!readnumberline(config, ignored)) return readfailed();
  if (!readnumberline(config, settings.bulletincount)) return readfailed();
  return 0;
}

// The users left out, read right after the header. No file: none is.
int readexclusions(const runsettings& settings, runinputs& inputs, filesystem& files,
                   console& screen) {
  exclusions& excluded = inputs.excluded;
  const std::string& path = settings.exclusionpath;
  switch (loadexclusions(excluded, files, path)) {
    case exclusionstatus::cannotopen:
      return stop(screen, "Error opening exclusion file", path, excluded.error, 255);
    case exclusionstatus::readerror:
      return stop(screen, "Error reading exclusion file", path, excluded.error, 255);
    case exclusionstatus::absent:
    case exclusionstatus::loaded: break;
  }
  return 0;
}

// An output of the command line (--json) that leads to an input of the run
// or to one of its bulletins would lose it: refused before anything is
// written, the row after the message naming it and what it would replace.
int refusejsonoverinputs(const runsettings& settings, const runoptions& options,
                         filesystem& files, console& screen) {
  if (options.jsonpath.empty()) return 0;
  std::vector<runfile> run{{"the configuration", settings.configpath},
                           {"the transfer log", settings.logpath},
                           {"the dlpath file", settings.dlpathpath},
                           {"the exclusion file", settings.exclusionpath}};
  const std::uint32_t bulletins = bulletinswritten(settings.bulletincount);
  for (std::uint32_t number = 1; number <= bulletins; ++number)
    run.push_back({"the bulletin", bulletinpath(settings.bulletinbase, number), true});
  const runfile outputs[] = {{"the JSON ranking", options.jsonpath, true}};
  return refuseoutputsoverinputs(files, outputs, run, screen);
}

// The run itself; rowopen says while the progress row stands unfinished.
int runphases(const variant& build, runhost& host, runstate& state, bool& rowopen) {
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
  settings.exclusionpath = settings.workingdir + std::string(build.exclusionname);

  if (!openconfig(inputs.config, files, settings.configpath)) {
    return stop(screen, "Error opening cfgfile", settings.configpath,
                inputs.config.file.failure.error, 255);
  }
  if (int status = readheader(settings, inputs, files, screen)) return status;
  if (int status = readexclusions(settings, inputs, files, screen)) return status;
  if (int status = refusejsonoverinputs(settings, host.options, files, screen)) return status;

  results.users = usertable();
  inputs.haslog = opentextfile(inputs.log, files, settings.logpath);
  if (!inputs.haslog) {
    report(screen, "Error opening downtxtfile", settings.logpath, inputs.log.failure.error);
  } else {
    // A boardlog --update run appending to the log finishes first, and
    // none starts until the scan is done: no line is read half written.
    // The BBS, writing a log of its own, is kept from nothing.
    (void)files.shareinput(inputs.log.input.get());
  }

  screen.write("Processing download.txt [");
  rowopen = true;
  screen.markcounter();
  screen.write("     ]");
  screen.setcolour(consolewhite);
  counterprogress progress(screen);
  lookupfailure measuring;
  const countrule rule{.window = makereportwindow(settings.today, host.options.window),
                       .transfertag = build.transfertag,
                       .excluded = inputs.excluded};
  const lengthsource source{.list = inputs.directories, .files = files, .lookups = host.lookups};
  scanstatus scanned = scanlog(inputs.haslog ? &inputs.log : nullptr, rule, source, results.users,
                               progress, measuring);
  results.linecounter = progress.linecounter;
  closetextfile(inputs.log);
  closedirlist(inputs.directories);
  screen.setcolour(consolecyan);
  screen.write("\r\n");
  rowopen = false;
  if (scanned == scanstatus::readerror) {
    return stop(screen, "Error reading downtxtfile", settings.logpath, inputs.log.failure.error,
                255);
  }
  // A length that could not be measured for a reason of the run (no
  // handle or memory left, an I/O error) is not a file that is not there:
  // bulletins without it would be wrong, so none is written.
  if (scanned == scanstatus::measureerror) {
    return stop(screen, "Error measuring file", measuring.path, measuring.error, 255);
  }
  // A sum past 2^64 - 1 (16 EiB: no real board) would print a wrapped
  // figure: no bulletin is written rather than a wrong one.
  if (results.users.toolarge) {
    screen.write("Figures too large\r\n");
    return 255;
  }
  screen.write("Sorting users.\r\n");

  rankusers(results.users);

  const std::string directory = directoryof(settings.bulletinbase);
  lockhandle lock = lockbulletins(files, directory, screen);
  screen.write(build.finalmessage);
  screen.write("\r\n");
  if (lock.get() == lockrefused) {
    // graph is a link of someone the run may not follow: nothing is
    // written, and the row names the directory.
    closeconfig(inputs.config);
    return reportbulletinfault({bulletinfault::cannotopen, directory, "Permission denied", {}},
                               screen);
  }
  bulletinoutcome outcome =
      writebulletins(inputs.config, results.users, settings.toplimit, settings.bulletincount,
                     settings.bulletinbase, files, host.options.sizes);
  closeconfig(inputs.config);
  int status = reportbulletinfault(outcome, screen);
  if (status != 0 || host.options.jsonpath.empty()) return status;
  // The ranking as JSON comes after the last bulletin, under the same lock,
  // so it is always of the same run as the bulletins; when it cannot be
  // written, the bulletins stand.
  const std::string& jsonpath = host.options.jsonpath;
  rankingheader header{build.programname, DLBOARD_VERSION, settings.today, rule.window.dates};
  return reportjsonfault(writerankingjson(jsonpath, header, results.users, files), jsonpath, screen);
}

// The unwinding has closed the run's files and dropped its unfinished
// bulletins; the users go too, so the message has room to be shown.
int outofmemory(runhost& host, runstate& state, bool rowopen) {
  state.results.users = usertable();
  host.screen.setcolour(consolecyan);
  if (rowopen) host.screen.write("\r\n");
  host.screen.write("Out of memory\r\n");
  return 255;
}

}  // namespace

int runprogram(const variant& build, runhost& host, runstate& state) {
  bool rowopen = false;
  try {
    return runphases(build, host, state, rowopen);
  } catch (const std::bad_alloc&) {
    return outofmemory(host, state, rowopen);
  } catch (const std::length_error&) {
    // A table or a name asked to grow past the largest size the system's
    // types allow, which on 32 bits a large log can reach before memory
    // itself runs out.
    return outofmemory(host, state, rowopen);
  }
}

int runprogram(const variant& build, runhost& host) {
  runstate state;
  return runprogram(build, host, state);
}
