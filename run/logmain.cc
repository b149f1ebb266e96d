#include "run/logmain.h"

#include <memory>
#include <optional>

#include "platform/headlessconsole.h"
#include "platform/hostfiles.h"
#include "platform/openconsole.h"
#include "platform/pathstyle.h"
#include "platform/signals.h"
#include "platform/standardhandles.h"
#include "platform/standardoutput.h"
#include "text/options.h"
#include "text/ownershipwarning.h"
#include "text/quotepath.h"

namespace {

constexpr knownoption logoptions[] = {
    {"--help", "-h", false},
    {"--version", "", false},
    {"--out", "", true},
    {"--since", "", true},
};

// "YYYY-MM-DD" as a real day.
std::optional<logday> readday(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  logday day{digitsvalue(text.substr(0, 4), 4), digitsvalue(text.substr(5, 2), 2),
             digitsvalue(text.substr(8, 2), 2)};
  if (!realday(day.year, day.month, day.day)) return std::nullopt;
  return day;
}

int badusage(console& rows, const std::string& error) {
  rows.errorrow("boardlog: " + error);
  std::string usage = logusagetext();
  usage.pop_back();
  rows.errorrow(usage);
  return 255;
}

}  // namespace

std::string logusagetext() {
  std::string text =
      "Usage: boardlog FORMAT [--out FILE] [--since YYYY-MM-DD] LOG...\n"
      "       boardlog --help | --version\n"
      "Turns the logs of a BBS package into the transfer log that dlboard and\n"
      "ulboard read: one (D) or (U) line per successful transfer, in time order.\n\n"
      "FORMAT is synchronet (daily MMDDYY.log), mystic (node<N>.log, sysop.<N>)\n"
      "or wwiv (daily YYMMDD.log); each LOG is a log or a directory of them.\n\n"
      "  --out FILE           write the transfer log to FILE (replaced whole, or\n"
      "                       left as it was when the run fails), not stdout\n"
      "  --since YYYY-MM-DD   leave out transfers before that day\n"
      "  -h, --help           show this text and exit\n"
      "  --version            show the version and exit\n\n";
  text += hostdospaths ? "The manual: README.TXT, beside boardlog.exe\n" : "The manual: man boardlog\n";
  return text;
}

std::string logversiontext() { return "boardlog " DLBOARD_VERSION "\n"; }

int logrun(std::span<const std::string> arguments, filesystem& files, console& rows,
           console* progress, const transferwriter& toout) {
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
  if (given.operands.size() < 2) return badusage(rows, "no log given");
  convertsettings settings;
  settings.format = *format;
  settings.logs.assign(given.operands.begin() + 1, given.operands.end());
  if (const givenoption* since = given.find("--since")) {
    settings.since = readday(since->value);
    if (!settings.since) return badusage(rows, "--since needs a day as YYYY-MM-DD");
  }
  convertcounts counts;
  const givenoption* out = given.find("--out");
  if (!out) {
    int status = convertlogs(settings, files, rows, progress, toout, counts);
    if (status == 0)
      for (const std::string& row : summaryrows(counts)) rows.errorrow(row);
    return status;
  }

  const std::string& path = out->value;
  int handle = files.beginreplace(path, error);
  if (handle < 0) {
    rows.errorrow("Error opening transfer log");
    rows.errorrow(detailrow(path, error));
    return 255;
  }
  transferwriter tofile = [&](std::string_view bytes, std::string& why) {
    std::string system;
    if (files.writereplace(handle, bytes, system)) return true;
    why = detailrow(path, system);
    return false;
  };
  int status = convertlogs(settings, files, rows, progress, tofile, counts);
  if (status != 0) {
    files.abandonreplace(handle);
    return status;
  }
  ownershiplost lost;
  if (!files.commitreplace(handle, error, lost)) {
    rows.errorrow("Error writing transfer log");
    rows.errorrow(detailrow(path, error));
    return 255;
  }
  if (lost.owner || lost.group) rows.errorrow(ownershipwarning(lost, "transfer log", path));
  for (const std::string& row : summaryrows(counts)) rows.errorrow(row);
  return 0;
}

int logmain(int argc, const char* const* argv) {
  if (!openstandardhandles()) return 255;
  installsignalcleanup();
  std::unique_ptr<console> screen = openconsole();
  // The progress row only where someone watches: a terminal.
  console* progress = dynamic_cast<headlessconsole*>(screen.get()) ? nullptr : screen.get();
  hostfiles files;
  transferwriter tostdout = [](std::string_view bytes, std::string& error) {
    if (writestandardoutput(bytes)) return true;
    error = "  standard output: cannot be written";
    return false;
  };
  std::vector<std::string> arguments = argumentlist(argc, argv);
  int status = logrun(arguments, files, *screen, progress, tostdout);
  screen->finish();
  return status;
}
