#include "run/logmain.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "logs/history.h"
#include "logs/userbase.h"
#include "platform/headlessconsole.h"
#include "platform/hostfiles.h"
#include "platform/openconsole.h"
#include "platform/pathstyle.h"
#include "platform/signals.h"
#include "platform/standardhandles.h"
#include "platform/standardoutput.h"
#include "run/sysopsoptions.h"
#include "text/calendar.h"
#include "text/directoryof.h"
#include "text/options.h"
#include "text/outputclash.h"
#include "text/ownershipwarning.h"
#include "text/quotepath.h"

namespace {

constexpr knownoption logoptions[] = {
    {"--help", "-h", false},
    {"--version", "", false},
    {"--out", "", true},
    {"--update", "", true},
    {"--since", "", true},
    {"--sysops", "", true},
    {"--level", "", true},
    {"--also", "", true},
};

// "YYYY-MM-DD" as a real day.
std::optional<logday> readday(std::string_view text) {
  logday day;
  if (!readisodate(text, day) || !realday(day.year, day.month, day.day)) return std::nullopt;
  return day;
}

int badusage(console& rows, const std::string& error) {
  rows.errorrow("boardlog: " + error);
  std::string usage = logusagetext();
  // Drops the final line feed; this relies on the usage text never being empty.
  usage.pop_back();
  rows.errorrow(usage);
  return 255;
}

// What an output is called in its messages.
struct outputnames {
  std::string_view opening;  // the --out file cannot be begun
  std::string_view writing;  // nor put in place
  std::string_view what;     // in the warning of an owner not kept
};
constexpr outputnames transferlog{"Error opening transfer log", "Error writing transfer log",
                                  "transfer log"};
constexpr outputnames exclusionfile{"Error opening exclusion file",
                                    "Error writing exclusion file", "exclusion file"};

// What produce writes through the writer it is given: toout, or with --out
// FILE the atomic replace of FILE, which a run that fails leaves as it was.
// rowopen is true while produce runs, so that the program's edge knows a
// progress row may stand unfinished. Returns produce's status, or 255 when
// the output cannot be written.
int writeoutput(const givenoption* out, const outputnames& names, filesystem& files,
                console& rows, const transferwriter& toout, bool& rowopen,
                const std::function<int(const transferwriter&)>& produce) {
  std::string error;
  if (!out) {
    // Standard output is the product: one that cannot take it (the run was
    // started without one) stops the run before anything is read.
    if (!toout({}, error)) {
      rows.errorrow(names.writing);
      rows.errorrow(error);
      return 255;
    }
    rowopen = true;
    int status = produce(toout);
    rowopen = false;
    return status;
  }
  const std::string& path = out->value;
  // Abandoned on every way out but the commit, running out of memory's too.
  replacementhandle replacement = beginheldreplace(files, path, error);
  if (!replacement.held()) {
    errorrows(rows, names.opening, path, error);
    return 255;
  }
  transferwriter tofile = [&](std::string_view bytes, std::string& why) {
    std::string system;
    if (files.writereplace(replacement.get(), bytes, system)) return true;
    why = detailrow(path, system);
    return false;
  };
  rowopen = true;
  int status = produce(tofile);
  rowopen = false;
  if (status != 0) return status;
  ownershiplost lost;
  if (!commitheldreplace(replacement, error, lost)) {
    errorrows(rows, names.writing, path, error);
    return 255;
  }
  if (lost.owner || lost.group) rows.errorrow(ownershipwarning(lost, names.what, path));
  return 0;
}

// An --out FILE, or an --update FILE or its state, that leads to a file the
// run reads (or to each other) would lose it: refused before anything is
// written. The --update file's own bytes, read to go on from, are no input
// of this kind. Returns 0, or 255 once it has said so.
int refuseoutoverinputs(const givenoption* out, const givenoption* update,
                        const std::vector<runfile>& read, filesystem& files, console& rows) {
  std::vector<runfile> outputs;
  if (out) outputs.push_back({"the --out file", out->value, true});
  if (update) {
    outputs.push_back({"the --update file", update->value, true});
    outputs.push_back({"the --update file's state", historystatepath(update->value), true});
  }
  if (outputs.empty()) return 0;
  return refuseoutputsoverinputs(files, outputs, read, rows);
}

// The logs a run reads: each file given, and the package's own logs in each
// directory given (with rotated, their rotated copies too).
std::vector<runfile> logsread(const convertsettings& settings, filesystem& files, bool rotated) {
  std::vector<runfile> read;
  for (const std::string& path : settings.logs) {
    std::vector<std::string> names;
    std::string error;
    if (files.listdirectory(path, names, error) != listresult::listed) {
      read.push_back({"the log", path});
      continue;
    }
    for (const std::string& name : names) {
      int rotation = 0;
      logname kind = rotated ? namedrotated(settings.format, name, rotation)
                             : namedlog(settings.format, name);
      if (kind.ours) read.push_back({"the log", joinpath(path, name)});
    }
  }
  return read;
}

// The user base a run reads, whichever of its files it is, and the sysop's
// own list.
std::vector<runfile> sysopsread(const sysopsettings& settings) {
  std::vector<runfile> read;
  for (std::string& path : userbasefiles(settings.format, settings.userbase))
    read.push_back({"the user base", std::move(path)});
  if (settings.also) read.push_back({"the --also file", *settings.also});
  return read;
}

}  // namespace

std::string logusagetext() {
  std::string text =
      "Usage: boardlog FORMAT [--out FILE | --update FILE] [--since YYYY-MM-DD] LOG...\n"
      "       boardlog FORMAT --sysops USERBASE [--level N] [--also FILE] [--out FILE]\n"
      "       boardlog --help | --version\n"
      "Turns the logs of a BBS package into the transfer log that dlboard and\n"
      "ulboard read: one (D) or (U) line per successful transfer, in time order.\n\n"
      "FORMAT is synchronet (daily MMDDYY.log), mystic (node<N>.log, sysop.<N>)\n"
      "or wwiv (daily YYMMDD.log); each LOG is a log or a directory of them.\n\n"
      "  --out FILE           write the transfer log to FILE (replaced whole, or\n"
      "                       left as it was when the run fails), not stdout\n"
      "  --update FILE        keep FILE as the lasting transfer log: append the\n"
      "                       transfers no run wrote before (state in FILE.state)\n"
      "  --since YYYY-MM-DD   leave out transfers before that day\n"
      "  --sysops USERBASE    write the exclusion file instead: the names of the\n"
      "                       sysop accounts of the package's user base (the file\n"
      "                       or the board's data directory), one a line\n"
      "  --level N            with --sysops, every user at level N or above (by\n"
      "                       default 90 on Synchronet, 255 on Mystic and WWIV)\n"
      "  --also FILE          with --sysops, the names of FILE after them\n"
      "  -h, --help           show this text and exit\n"
      "  --version            show the version and exit\n\n";
  text += hostdospaths ? "The manual: README.TXT, beside boardlog.exe\n" : "The manual: man boardlog\n";
  return text;
}

std::string logversiontext() { return "boardlog " DLBOARD_VERSION "\n"; }

namespace {

// The run itself, its counts and whether the progress row may stand
// unfinished kept where the program's edge can see them.
int convertrun(std::span<const std::string> arguments, filesystem& files, clocksource& clock,
               console& rows, console* progress, const transferwriter& toout,
               convertcounts& counts, bool& rowopen) {
  givenarguments given;
  std::string error;
  if (!parseoptions(arguments, logoptions, given, error)) return badusage(rows, error);
  if (given.has("--help") || given.has("--version")) {
    std::string text = given.has("--help") ? logusagetext() : logversiontext();
    return toout(text, error) ? 0 : 255;
  }
  if (given.operands.empty()) return badusage(rows, "no log format given");
  std::optional<logformat> format = formatnamed(given.operands[0]);
  if (!format)
    return badusage(rows, "unknown log format " + given.operands[0] +
                              " (synchronet, mystic or wwiv)");
  const givenoption* out = given.find("--out");
  const givenoption* update = given.find("--update");
  if (out && update) return badusage(rows, "--update and --out exclude each other");
  if (update && wantssysops(given)) return badusage(rows, "--update is for logs, not --sysops");
  if (wantssysops(given)) {
    sysopsettings sysops;
    if (!readsysopsoptions(given, *format, sysops, error)) return badusage(rows, error);
    if (int status = refuseoutoverinputs(out, nullptr, sysopsread(sysops), files, rows)) return status;
    sysopcounts found;
    auto produce = [&](const transferwriter& write) {
      return writesysoplist(sysops, files, rows, write, found);
    };
    int status = writeoutput(out, exclusionfile, files, rows, toout, rowopen, produce);
    if (status == 0) rows.errorrow(sysopsummary(sysops, found));
    return status;
  }
  if (given.operands.size() < 2) return badusage(rows, "no log given");
  convertsettings settings;
  settings.format = *format;
  settings.logs.assign(given.operands.begin() + 1, given.operands.end());
  if (const givenoption* since = given.find("--since")) {
    settings.since = readday(since->value);
    if (!settings.since) return badusage(rows, "--since needs a day as YYYY-MM-DD");
  }
  if (int status = refuseoutoverinputs(out, update, logsread(settings, files, update != nullptr),
                                       files, rows))
    return status;
  int status = 0;
  if (update) {
    rowopen = true;
    status = updatehistory({update->value, clock.today()}, settings, files, rows, progress, counts);
    rowopen = false;
  } else {
    status =
        writeoutput(out, transferlog, files, rows, toout, rowopen, [&](const transferwriter& write) {
          return convertlogs(settings, files, rows, progress, write, counts);
        });
  }
  if (status == 0)
    for (const std::string& row : summaryrows(counts)) rows.errorrow(row);
  return status;
}

// What the unwinding left: the logs read and the replacement abandoned. A
// progress row shown ends first.
int outofmemory(console& rows, console* progress, const convertcounts& counts, bool rowopen) {
  if (progress && rowopen && counts.logsread > 0) progress->write("\n");
  rows.errorrow("Out of memory");
  return 255;
}

}  // namespace

int logrun(std::span<const std::string> arguments, filesystem& files, clocksource& clock,
           console& rows, console* progress, const transferwriter& toout) {
  convertcounts counts;
  bool rowopen = false;
  try {
    return convertrun(arguments, files, clock, rows, progress, toout, counts, rowopen);
  } catch (const std::bad_alloc&) {
    return outofmemory(rows, progress, counts, rowopen);
  } catch (const std::length_error&) {
    // A buffer asked to grow past the largest size the system's types
    // allow, which on 32 bits a large log can reach before memory runs out.
    return outofmemory(rows, progress, counts, rowopen);
  }
}

int logmain(int argc, const char* const* argv) {
  missinghandles missing;
  if (!openstandardhandles(missing)) return 255;
  installsignalcleanup();
  std::unique_ptr<console> screen = openconsole();
  // The progress row only where someone watches: a terminal.
  console* progress = dynamic_cast<headlessconsole*>(screen.get()) ? nullptr : screen.get();
  hostfiles files;
  localclock clock;
  transferwriter tostdout = [&missing](std::string_view bytes, std::string& error) {
    if (missing.output) {
      // /dev/null stands in its place: nothing written there reaches anyone.
      error = "  standard output: " + std::string(std::strerror(EBADF));
      return false;
    }
    if (writestandardoutput(bytes)) return true;
    error = "  standard output: cannot be written";
    return false;
  };
  std::vector<std::string> arguments = argumentlist(argc, argv);
  int status = logrun(arguments, files, clock, *screen, progress, tostdout);
  screen->finish();
  return status;
}
