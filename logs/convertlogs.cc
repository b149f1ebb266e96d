#include "logs/convertlogs.h"

#include <algorithm>

#include "logs/dailylogs.h"
#include "logs/logfile.h"
#include "logs/logreader.h"
#include "logs/nodelogs.h"
#include "logs/timeorder.h"
#include "logs/transferline.h"
#include "platform/pathstyle.h"
#include "text/directoryof.h"
#include "text/quotepath.h"

namespace {

// Lines are written in pieces of about this size.
constexpr std::size_t outputpiece = 64 * 1024;

struct foundlog {
  std::string path;
  logname name;
  fileidentity identity;
  int rotation = 0;  // NAME.N's N; 0 for the log's own name
};

std::string_view lastname(std::string_view path) {
  std::size_t cut = path.find_last_of(hostseparators);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// A log's name without the ".N" of a rotated copy.
std::string_view unrotated(const foundlog& log) {
  std::string_view name = lastname(log.path);
  return log.rotation > 0 ? name.substr(0, name.rfind('.')) : name;
}

// Mystic's logs in the order they were kept: sysop.<N> before node<N>.log,
// by node number, a node's rotated copies before it, the oldest (the
// highest number) first.
bool mysticbefore(const foundlog& a, const foundlog& b) {
  auto key = [](const foundlog& log) {
    std::string_view name = unrotated(log);
    bool old = name.starts_with("sysop.");
    std::string_view digits = old ? name.substr(6) : name.substr(4, name.size() - 8);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return std::make_tuple(old ? 0 : 1, digits.size(), digits, -log.rotation);
  };
  return key(a) < key(b);
}

// Daily logs by name, a log's rotated copies before it, the oldest first.
bool dailybefore(const foundlog& a, const foundlog& b) {
  return std::make_tuple(unrotated(a), -a.rotation) < std::make_tuple(unrotated(b), -b.rotation);
}

bool before(const logday& a, const logday& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// The logs of the arguments: each file as it is, each directory's own logs.
bool findlogs(const convertsettings& settings, filesystem& files, console& rows,
              std::vector<foundlog>& found) {
  for (const std::string& path : settings.logs) {
    std::vector<std::string> names;
    std::string error;
    switch (files.listdirectory(path, names, error)) {
      case listresult::notdirectory:
        found.push_back({path, namedlog(settings.format, lastname(path)), {}});
        break;
      case listresult::failed: return errorrows(rows, "Error reading log directory", path, error);
      case listresult::listed: {
        std::vector<foundlog> here;
        for (const std::string& name : names) {
          int rotation = 0;
          logname kind = settings.resume ? namedrotated(settings.format, name, rotation)
                                         : namedlog(settings.format, name);
          if (kind.ours) here.push_back({joinpath(path, name), kind, {}, rotation});
        }
        if (here.empty())
          return errorrows(rows, "Error finding logs", path,
                           "no " + std::string(lognames(settings.format)) + " in the directory");
        // A directory lists its names in no order of its own.
        if (settings.format == logformat::mystic)
          std::sort(here.begin(), here.end(), mysticbefore);
        else
          std::sort(here.begin(), here.end(), dailybefore);
        found.insert(found.end(), here.begin(), here.end());
        break;
      }
    }
  }
  if (settings.since && !settings.resume) {
    // A daily log is written when a session ends: one named for a day
    // before since holds nothing from since on. A run that goes on later
    // reads it all the same, so that what it holds counts as taken.
    std::erase_if(found, [&](const foundlog& log) {
      return log.name.daily && before(log.name.day, *settings.since);
    });
  }
  return true;
}

// The logs as a run that goes on from earlier ones is asked of them.
std::vector<resumedlog> resumedlogs(const std::vector<foundlog>& logs) {
  std::vector<resumedlog> resumed;
  for (const foundlog& log : logs) resumed.push_back({log.path, log.name, log.identity, {}, true});
  return resumed;
}

struct converter {
  const convertsettings& settings;
  filesystem& files;
  console& rows;
  console* progress;
  const transferwriter& write;
  convertcounts& counts;
  std::string out;
  std::string writeerror;
  bool writefailed = false;
  timeorder order;
  stamp since = 0;

  void flushout() {
    if (out.empty() || writefailed) return;
    if (!write(out, writeerror)) writefailed = true;
    out.clear();
  }

  void emit(std::string_view line) {
    out += line;
    if (out.size() >= outputpiece) flushout();
  }

  // A log of lines none of which is of the package's shapes.
  bool unknownlog(const std::string& path) {
    return errorrows(rows, "Error reading log", path,
                     "not a " + std::string(packagename(settings.format)) +
                         " log, or of a version boardlog does not know");
  }

  void showprogress(std::size_t done, std::size_t total) {
    if (progress)
      progress->write("\rReading logs: " + std::to_string(done) + " of " + std::to_string(total));
  }

  // The daily logs in turn, read ahead on a few threads, each session's
  // transfers put in time order.
  bool readdaily(const std::vector<foundlog>& logs) {
    auto give = [this](std::string_view line) { emit(line); };
    std::vector<std::string> paths;
    for (const foundlog& log : logs) paths.push_back(log.path);
    dailysettings daily{{settings.format, std::nullopt, true, false}, settings.threads, {}, {}};
    if (settings.since || settings.resume) daily.piece.since = since;
    if (settings.resume) {
      std::vector<resumedlog> resumed = resumedlogs(logs);
      if (!settings.resume->begin(resumed)) return false;
      daily.piece.wholelines = true;
      for (resumedlog& log : resumed) {
        daily.from.push_back(std::move(log.start));
        daily.goeson.push_back(log.goeson);
      }
    }
    bool whole = true;
    readdailylogs(paths, daily, files, [&](std::size_t i, readlog& log) {
      const std::string& path = paths[i];
      if (log.result == readlog::outcome::notopened)
        return whole = errorrows(rows, "Error opening log", path, log.error);
      // The lines before a failed read are not used: nothing of a log that
      // cannot be read whole is written.
      if (log.result == readlog::outcome::readfailed)
        return whole = errorrows(rows, "Error reading log", path, log.error);
      if (log.result == readlog::outcome::unknown) return whole = unknownlog(path);
      count(path, log);
      if (settings.resume) settings.resume->end(i, log.state);
      // The log's runs in the order of their stamps, as its reader put them.
      auto giverun = [&](std::size_t at) {
        std::size_t start = at == 0 ? 0 : log.runs[at - 1].end;
        orderline(order, log.runs[at].when,
                  std::string_view(log.bytes).substr(start, log.runs[at].end - start), give);
      };
      if (log.inorder.empty())
        for (std::size_t at = 0; at < log.runs.size(); ++at) giverun(at);
      else
        for (std::uint32_t at : log.inorder) giverun(at);
      ++counts.logsread;
      showprogress(i + 1, logs.size());
      return true;
    });
    if (whole) flushlines(order, give);
    return whole;
  }

  // A log's counts and first lines not understood.
  void count(const std::string& path, const readlog& log) {
    counts.downloads += log.downloads;
    counts.uploads += log.uploads;
    counts.notunderstood += log.notunderstood;
    for (const readlog::problem& each : log.problems)
      if (counts.shown.size() < shownlines)
        counts.shown.push_back("  " + quotepath(path) + " line " + std::to_string(each.lineno) +
                               ": " + std::string(each.reason));
  }

  // Mystic's nodes, each in time order already: all read at once, the
  // oldest next transfer of any node given out first (the first node's on
  // equal stamps). Every node is opened, where its reading begins, before a
  // line is written.
  bool readnodes(const std::vector<foundlog>& logs) {
    nodesettings reading{{settings.format, std::nullopt, true, false}, settings.threads, {}};
    if (settings.since || settings.resume) reading.piece.since = since;
    if (settings.resume) {
      // Each node is read from where its last reading ended; a node's log
      // goes on, so its end is never the log's.
      std::vector<resumedlog> resumed = resumedlogs(logs);
      if (!settings.resume->begin(resumed)) return false;
      reading.piece.endsthere = false;
      reading.piece.wholelines = true;
      for (resumedlog& log : resumed) reading.from.push_back(std::move(log.start));
    }
    std::vector<logfile> nodes(logs.size());
    for (std::size_t i = 0; i < logs.size(); ++i) {
      const bool resumed = i < reading.from.size();
      inputfailure failure;
      if (!openlogfile(nodes[i], files, logs[i].path, failure, resumed ? reading.from[i].offset : 0,
                       resumed ? reading.from[i].lineno : 0))
        return errorrows(rows, "Error opening log", logs[i].path, failure.error);
    }
    std::size_t finished = 0;
    return readnodelogs(
        nodes, reading, files,
        [&](std::size_t i, const readlog& piece) {
          const std::string& path = logs[i].path;
          if (piece.result == readlog::outcome::readfailed)
            return errorrows(rows, "Error reading log", path, piece.error);
          if (piece.result == readlog::outcome::unknown) return unknownlog(path);
          count(path, piece);
          if (piece.ended) {
            if (settings.resume) settings.resume->end(i, piece.state);
            ++counts.logsread;
            showprogress(++finished, logs.size());
          }
          return true;
        },
        [this](std::string_view lines) { emit(lines); });
  }
};

// Every log is opened before a line is written, so a log that is not there
// or may not be read leaves the output untouched; and known by what file it
// is, so each is read once: a file given again (by another path, a link, a
// directory given twice) is left out with a warning row.
bool keeponce(std::vector<foundlog>& logs, filesystem& files, console& rows) {
  for (foundlog& log : logs) {
    inputfailure failure;
    inputhandle input = openheldinput(files, log.path, failure);
    if (!input.held()) return errorrows(rows, "Error opening log", log.path, failure.error);
    std::string error;
    log.identity = files.inputidentity(input.get(), error);
  }
  std::vector<foundlog> kept;
  std::size_t twice = 0;
  for (foundlog& log : logs) {
    bool seen = std::any_of(kept.begin(), kept.end(), [&](const foundlog& other) {
      return samefile(other.identity, log.identity);
    });
    if (!seen) {
      kept.push_back(std::move(log));
      continue;
    }
    if (++twice <= shownlines)
      rows.errorrow("Warning: log given twice, read once: " + quotepath(log.path));
  }
  if (twice > shownlines)
    rows.errorrow("  and " + std::to_string(twice - shownlines) + " more given twice");
  logs = std::move(kept);
  return true;
}

// The day of the first session of a daily log whose name gives none.
// Returns false, with the error rows shown, when it cannot be read.
bool firstday(const foundlog& log, logformat format, filesystem& files, console& rows,
              std::optional<logday>& day) {
  logfile file;
  inputfailure failure;
  if (!openlogfile(file, files, log.path, failure))
    return errorrows(rows, "Error opening log", log.path, failure.error);
  logstate state;
  std::string_view line;
  for (;;) {
    logstatus status = readlogline(file, line);
    if (status == logstatus::end) return true;
    if (status == logstatus::error)
      return errorrows(rows, "Error reading log", log.path, file.error);
    if (status == logstatus::toolong) continue;
    state.lineno = file.lineno;
    (void)readformatline(format, state, line);
    state.wwiv.settled.clear();
    if (format == logformat::synchronet && state.synchronet.dated) {
      day = dayof(state.synchronet.when);
      return true;
    }
    for (const wwivcaller& caller : state.wwiv.open) {
      if (caller.user.empty()) continue;
      day = dayof(caller.when);
      return true;
    }
  }
}

// The daily logs in the order of their days: a daily log's name gives its
// day (a shell's MMDDYY.log order puts January before the December before
// it), the first session that of another.
bool orderdaily(std::vector<foundlog>& logs, logformat format, filesystem& files, console& rows) {
  std::vector<std::pair<std::optional<logday>, foundlog>> dated;
  for (foundlog& log : logs) {
    std::optional<logday> day;
    if (log.name.daily) day = log.name.day;
    else if (!firstday(log, format, files, rows, day)) return false;
    dated.push_back({day, std::move(log)});
  }
  // Logs of no day at all (they hold no session) first, as given.
  std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
    if (!a.first || !b.first) return !a.first && b.first;
    return before(*a.first, *b.first);
  });
  logs.clear();
  for (auto& [day, log] : dated) logs.push_back(std::move(log));
  return true;
}

}  // namespace

int convertlogs(const convertsettings& settings, filesystem& files, console& rows,
                console* progress, const transferwriter& write, convertcounts& counts) {
  counts = {};
  std::vector<foundlog> logs;
  if (!findlogs(settings, files, rows, logs)) return 255;
  converter run{settings, files, rows, progress, write, counts, {}, {}, false, {}, 0};
  if (settings.since) run.since = makestamp(*settings.since, 0, 0);
  if (settings.resume && settings.resume->after)
    run.since = std::max(run.since, *settings.resume->after + 1);

  if (!keeponce(logs, files, rows)) return 255;
  bool read = true;
  if (settings.format == logformat::mystic) {
    read = run.readnodes(logs);
  } else {
    if (!orderdaily(logs, settings.format, files, rows)) return 255;
    read = run.readdaily(logs);
  }
  if (progress && !logs.empty()) progress->write("\n");
  if (!read) return 255;
  run.flushout();
  if (run.writefailed) {
    rows.errorrow("Error writing transfer log");
    rows.errorrow(run.writeerror);
    return 255;
  }
  return 0;
}

bool errorrows(console& rows, std::string_view message, std::string_view path,
               std::string_view why) {
  rows.errorrow(message);
  rows.errorrow(detailrow(path, why));
  return false;
}

std::vector<std::string> summaryrows(const convertcounts& counts) {
  auto counted = [](std::uint64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
  };
  std::vector<std::string> rows{"Written " + counted(counts.downloads, "download", "downloads") +
                                " and " + counted(counts.uploads, "upload", "uploads") +
                                " from " + counted(counts.logsread, "log", "logs") + "; " +
                                counted(counts.notunderstood, "line", "lines") +
                                " not understood"};
  rows.insert(rows.end(), counts.shown.begin(), counts.shown.end());
  if (counts.notunderstood > counts.shown.size())
    rows.push_back("  and " + std::to_string(counts.notunderstood - counts.shown.size()) +
                   " more");
  return rows;
}
