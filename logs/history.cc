#include "logs/history.h"

#include <algorithm>
#include <cstdio>

#include "logs/fingerprint.h"
#include "logs/historystate.h"
#include "logs/takeover.h"
#include "text/directoryof.h"
#include "text/ownershipwarning.h"
#include "text/quotepath.h"

namespace {

// What a run found of one of its logs.
struct runlog {
  std::uint64_t length = 0;  // the file's length when found
  std::string head;          // its first bytes, up to the fingerprint's window
  std::optional<std::size_t> entry;  // the state's log its reading goes on from
  bool copy = false;         // another file goes on from that log: this one is its copy
  bool goeson = true;
  logstate start;
  logstate end;
  bool read = false;         // its end was reached
};

std::string stamptext(stamp when) {
  logday day = dayof(when);
  int minutes = static_cast<int>(when % minutesperday);
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d", day.month, day.day, day.year,
                minutes / 60, minutes % 60);
  return text;
}

struct historyrun {
  const historysettings& settings;
  const convertsettings& convert;
  filesystem& files;
  console& rows;
  std::string statepath;
  historystate state = {};     // as the last run committed it
  appendinghandle file = {};   // the transfer log
  replacementhandle next = {}; // the state this run commits
  std::uint64_t found = 0;  // the transfer log's length when opened
  bool lineend = false;     // its committed bytes end without a line end
  bool locked = false;      // its readers are kept out
  bool cut = false;         // what a killed run left past the committed length is gone
  bool changed = false;     // the transfer log was cut or appended to
  bool committed = false;
  std::uint64_t appended = 0;
  std::vector<runlog> logs = {};
  std::vector<resumedlog> given = {};  // the logs as convertlogs gave them

  // A run that fails after it changed the transfer log leaves it as the
  // state says it is, on every way out (memory running out's too).
  ~historyrun() {
    if (!changed || committed || !file.held()) return;
    std::string error;
    (void)files.cutappending(file.get(), state.length, error);  // else the next run cuts it
  }

  // ---- The transfer log and its state

  bool openfile() {
    std::string error;
    // The state's name is checked as a bulletin's is before anything is
    // read or made: a state reached through a link the run may not follow
    // is never read.
    next = beginheldreplace(files, statepath, error);
    if (!next.held()) return errorrows(rows, "Error opening state file", statepath, error);
    file = openheldappending(files, settings.path, error);
    if (!file.held()) return errorrows(rows, "Error opening transfer log", settings.path, error);
    if (!files.appendinglength(file.get(), found, error))
      return errorrows(rows, "Error reading transfer log", settings.path, error);
    return true;
  }

  // Reads the state; present is false where there is none.
  bool readstate(bool& present) {
    inputfailure failure;
    inputhandle input = openheldinput(files, statepath, failure);
    present = input.held();
    if (!present) {
      if (failure.missing) return true;
      return errorrows(rows, "Error opening state file", statepath, failure.error);
    }
    std::string text, error;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
      long got = files.readinput(input.get(), buffer.data(), buffer.size(), error);
      if (got < 0) return errorrows(rows, "Error reading state file", statepath, error);
      if (got == 0) break;
      text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    if (!readhistorystate(text, state, error))
      return errorrows(rows, "Error reading state file", statepath, error);
    return true;
  }

  // The hash of the transfer log's last bytes before length.
  bool tailof(std::uint64_t length, std::uint64_t& taillength, std::uint64_t& hash) {
    std::string error;
    taillength = std::min(length, fingerprintwindow);
    if (hashappending(files, file.get(), length - taillength, taillength, hash, error)) return true;
    if (error.empty()) error = "shorter than it was a moment ago";
    return errorrows(rows, "Error reading transfer log", settings.path, error);
  }

  // Whether the committed bytes end a line.
  bool readlineend() {
    if (state.length == 0) return true;
    char last = '\n';
    std::string error;
    if (files.readappending(file.get(), state.length - 1, &last, 1, error) != 1)
      return errorrows(rows, "Error reading transfer log", settings.path, error);
    lineend = last != '\n';
    return true;
  }

  // The transfer log is what the state says the last run left, or longer
  // by what a killed run appended after it.
  bool checkfile() {
    auto notasleft = [&](const std::string& why) {
      return errorrows(rows, "Transfer log not as its state left it", settings.path, why);
    };
    if (found < state.length)
      return notasleft(std::to_string(found) + " bytes, its state says " +
                       std::to_string(state.length));
    std::uint64_t taillength = 0, hash = 0;
    if (!tailof(state.length, taillength, hash)) return false;
    if (hash != state.tailhash)
      return notasleft("its bytes before " + std::to_string(state.length) +
                       " are not those its state recorded");
    return readlineend();
  }

  // A transfer log without a state (an --out job's) is taken over: the
  // transfers up to its last line count as written. That is committed
  // before anything is appended, so a run killed after it goes on from it.
  bool takeover() {
    state = historystate();
    std::string tail(static_cast<std::size_t>(std::min<std::uint64_t>(found, takeoverwindow)), '\0');
    std::string error;
    std::uint64_t at = found - tail.size();
    for (std::size_t done = 0; done < tail.size();) {
      long got = files.readappending(file.get(), at + done, tail.data() + done, tail.size() - done, error);
      if (got <= 0) {
        if (got == 0) error = "shorter than it was a moment ago";
        return errorrows(rows, "Error reading transfer log", settings.path, error);
      }
      done += static_cast<std::size_t>(got);
    }
    takenover taken = readtakeover(tail, tail.size() == found);
    if (!taken.read)
      return errorrows(rows, "Error reading transfer log", settings.path,
                  "its last line is no transfer line, so it cannot be taken over");
    state.length = found;
    state.after = taken.upto;
    if (!tailof(found, state.taillength, state.tailhash)) return false;
    lineend = !taken.lineended;
    if (taken.upto)
      rows.errorrow("Taking over " + quotepath(settings.path) + ": its transfers up to " +
                    stamptext(*taken.upto) + " count as written");
    return commitstate(state, nullptr);
  }

  // Replaces the state with what; through the replacement begun at the
  // start when replacement is null.
  bool commitstate(const historystate& what, replacementhandle* replacement) {
    std::string error;
    replacementhandle own;
    if (!replacement) {
      own = beginheldreplace(files, statepath, error);
      if (!own.held()) return errorrows(rows, "Error opening state file", statepath, error);
      replacement = &own;
    }
    ownershiplost lost;
    if (!files.writereplace(replacement->get(), writehistorystate(what), error) ||
        !commitheldreplace(*replacement, error, lost))
      return errorrows(rows, "Error writing state file", statepath, error);
    if (lost.owner || lost.group) rows.errorrow(ownershipwarning(lost, "state file", statepath));
    return true;
  }

  // ---- Changing the transfer log

  // Before the first change: the readers kept out, what a killed run left
  // cut away, a line end after committed bytes that lack one.
  bool preparechange(std::string& why) {
    std::string error;
    if (!locked) {
      // Where the system has no such lock there is nothing to wait for.
      (void)files.lockappending(file.get());
      locked = true;
    }
    if (!cut && found > state.length) {
      changed = true;
      if (!files.cutappending(file.get(), state.length, error)) {
        why = detailrow(settings.path, error);
        return false;
      }
    }
    cut = true;
    if (lineend) {
      changed = true;
      if (!files.appendbytes(file.get(), "\r\n", error)) {
        why = detailrow(settings.path, error);
        return false;
      }
      appended += 2;
      lineend = false;
    }
    return true;
  }

  bool append(std::string_view bytes, std::string& why) {
    if (bytes.empty()) return true;
    if (!preparechange(why)) return false;
    std::string error;
    changed = true;
    if (!files.appendbytes(file.get(), bytes, error)) {
      why = detailrow(settings.path, error);
      return false;
    }
    appended += bytes.size();
    return true;
  }

  // ---- Knowing each log again

  // The state's logs of this run's package whose bytes file i begins with:
  // its first bytes hash as theirs do, and the bytes before where their
  // reading stands too.
  bool candidates(std::size_t i, int handle, std::vector<std::size_t>& matches) {
    const runlog& log = logs[i];
    std::uint64_t running = hashbytes({});
    std::vector<std::uint64_t> prefixes(log.head.size() + 1);
    prefixes[0] = running;
    for (std::size_t at = 0; at < log.head.size(); ++at) {
      running = hashon(running, std::string_view(log.head).substr(at, 1));
      prefixes[at + 1] = running;
    }
    for (std::size_t e = 0; e < state.logs.size(); ++e) {
      const historylog& entry = state.logs[e];
      const std::uint64_t offset = entry.state.offset;
      if (entry.format != convert.format || offset > log.length) continue;
      const std::uint64_t head = std::min(offset, fingerprintwindow);
      if (head > log.head.size() || prefixes[static_cast<std::size_t>(head)] != entry.print.headhash)
        continue;
      if (offset > fingerprintwindow) {
        std::uint64_t tail = 0;
        std::string error;
        if (!hashinput(files, handle, offset - fingerprintwindow, fingerprintwindow, tail, error)) {
          if (!error.empty()) return errorrows(rows, "Error reading log", given[i].path, error);
          continue;
        }
        if (tail != entry.print.tailhash) continue;
      } else if (entry.print.tailhash != entry.print.headhash) {
        continue;
      }
      matches.push_back(e);
    }
    return true;
  }

  // Finds each log's length, first bytes and the state's log it goes on
  // from: of those its bytes begin with, the one read furthest (the one it
  // was last time where two were read as far).
  bool findlog(std::size_t i) {
    runlog& log = logs[i];
    const resumedlog& named = given[i];
    inputfailure failure;
    inputhandle input = openheldinput(files, named.path, failure);
    if (!input.held()) return errorrows(rows, "Error opening log", named.path, failure.error);
    std::string error;
    if (!files.inputlength(input.get(), log.length, error))
      return errorrows(rows, "Error reading log", named.path, error);
    log.head.resize(static_cast<std::size_t>(std::min(log.length, fingerprintwindow)));
    for (std::size_t done = 0; done < log.head.size();) {
      long got = files.readinput(input.get(), log.head.data() + done, log.head.size() - done, error);
      if (got < 0) return errorrows(rows, "Error reading log", named.path, error);
      if (got == 0) {
        log.head.resize(done);  // shorter than a moment ago
        break;
      }
      done += static_cast<std::size_t>(got);
    }
    std::vector<std::size_t> matches;
    if (!candidates(i, input.get(), matches)) return false;
    for (std::size_t e : matches) {
      if (!log.entry) {
        log.entry = e;
        continue;
      }
      const historylog& best = state.logs[*log.entry];
      const historylog& other = state.logs[e];
      if (other.state.offset > best.state.offset ||
          (other.state.offset == best.state.offset && samefile(other.identity, named.identity)))
        log.entry = e;
    }
    return true;
  }

  // Whether file k holds every byte of file j, both going on from one log,
  // and goes on in its place: its first bytes begin with j's, and it is
  // longer, or as long and the file that log was where j is not (the first
  // given where that tells none).
  bool holdsall(std::size_t k, std::size_t j) const {
    const runlog& a = logs[k];
    const runlog& b = logs[j];
    if (!std::string_view(a.head).starts_with(b.head)) return false;
    if (a.length != b.length) return a.length > b.length;
    const fileidentity& was = state.logs[*a.entry].identity;
    const bool awas = samefile(given[k].identity, was);
    const bool bwas = samefile(given[j].identity, was);
    if (awas != bwas) return awas;
    return k < j;
  }

  // Where two files go on from one log and one holds every byte of the
  // other (a copy of it beside it: a rotation that copies before it
  // truncates, caught between the two), the other is its copy, read no
  // further. Files whose bytes part after what that log held (two logs
  // that held the same bytes, each copied and truncated since) are logs of
  // their own, each read on.
  void choosecopies() {
    for (std::size_t j = 0; j < logs.size(); ++j) {
      if (!logs[j].entry) continue;
      for (std::size_t k = 0; k < logs.size() && !logs[j].copy; ++k)
        logs[j].copy = k != j && logs[k].entry == logs[j].entry && holdsall(k, j);
    }
  }

  bool begin(std::vector<resumedlog>& found) {
    given = found;
    logs.assign(found.size(), runlog());
    for (std::size_t i = 0; i < found.size(); ++i)
      if (!findlog(i)) return false;
    choosecopies();
    const std::int64_t today = daynumber(settings.today);
    for (std::size_t i = 0; i < found.size(); ++i) {
      runlog& log = logs[i];
      if (log.entry) {
        log.start = state.logs[*log.entry].state;
        if (log.copy) log.start.offset = log.length;  // nothing of it is read
      }
      const logname& name = found[i].name;
      log.goeson = !name.daily || daynumber(name.day) + dailylogdone > today;
      found[i].start = log.start;
      found[i].goeson = log.goeson;
    }
    return true;
  }

  // ---- The new state

  // What the first length bytes of log i hash to.
  bool printof(std::size_t i, std::uint64_t length, fingerprint& print) {
    const runlog& log = logs[i];
    if (log.entry && length == state.logs[*log.entry].state.offset) {
      print = state.logs[*log.entry].print;
      return true;
    }
    const std::uint64_t window = std::min(length, fingerprintwindow);
    print.headlength = print.taillength = window;
    // The first bytes read when the log was found serve, unless it grew
    // while the run read it past what they were.
    const bool headknown = window <= log.head.size();
    if (headknown)
      print.headhash = hashbytes(std::string_view(log.head).substr(0, static_cast<std::size_t>(window)));
    if (headknown && length <= fingerprintwindow) {
      print.tailhash = print.headhash;
      return true;
    }
    inputfailure failure;
    inputhandle input = openheldinput(files, given[i].path, failure);
    if (!input.held()) return errorrows(rows, "Error opening log", given[i].path, failure.error);
    std::string error;
    if ((headknown || hashinput(files, input.get(), 0, window, print.headhash, error)) &&
        hashinput(files, input.get(), length - window, window, print.tailhash, error))
      return true;
    if (error.empty()) error = "shorter than it was a moment ago";
    return errorrows(rows, "Error reading log", given[i].path, error);
  }

  // A log that no longer grows and ends in a line without its line end:
  // that line is counted as not understood, once.
  void endunended(std::size_t i, convertcounts& counts) {
    runlog& log = logs[i];
    if (log.goeson || !log.read || log.copy || log.length <= log.end.offset) return;
    ++counts.notunderstood;
    log.end.lineno += 1;
    if (counts.shown.size() < shownlines)
      counts.shown.push_back("  " + quotepath(given[i].path) + " line " +
                             std::to_string(log.end.lineno) + ": a last line without its line end");
    log.end.offset = log.length;
  }

  bool newstate(historystate& fresh, convertcounts& counts) {
    fresh.length = state.length + appended;
    if (!tailof(fresh.length, fresh.taillength, fresh.tailhash)) return false;
    std::vector<bool> goneon(state.logs.size(), false);
    for (std::size_t i = 0; i < logs.size(); ++i) {
      runlog& log = logs[i];
      if (!log.read) continue;
      endunended(i, counts);
      if (log.entry) goneon[*log.entry] = true;
      if (log.end.offset == 0) continue;  // nothing read: nothing to know it by
      historylog entry;
      entry.format = convert.format;
      entry.path = given[i].path;
      entry.identity = given[i].identity;
      entry.seen = settings.today;
      entry.state = log.end;
      entry.state.wwiv.settled.clear();
      if (!printof(i, log.end.offset, entry.print)) return false;
      fresh.logs.push_back(std::move(entry));
    }
    // The logs this run did not find are kept until they have been gone
    // long.
    const std::int64_t today = daynumber(settings.today);
    for (std::size_t e = 0; e < state.logs.size(); ++e) {
      if (goneon[e] || daynumber(state.logs[e].seen) + forgetafter < today) continue;
      fresh.logs.push_back(state.logs[e]);
    }
    return true;
  }

  int finish(convertcounts& counts) {
    std::string why;
    if (found > state.length && !cut && !preparechange(why)) {
      rows.errorrow("Error writing transfer log");
      rows.errorrow(why);
      return 255;
    }
    std::string error;
    // The appended bytes are on the disk before the state that counts them.
    if (changed && !files.syncappending(file.get(), error)) {
      errorrows(rows, "Error writing transfer log", settings.path, error);
      return 255;
    }
    historystate fresh;
    if (!newstate(fresh, counts) || !commitstate(fresh, &next)) return 255;
    committed = true;
    return 0;
  }
};

}  // namespace

std::string historystatepath(const std::string& path) { return path + ".state"; }

int updatehistory(const historysettings& history, convertsettings convert, filesystem& files,
                  console& rows, console* progress, convertcounts& counts) {
  counts = {};
  // One run at a time: the lock of the transfer log's directory, as the
  // bulletins' is of theirs. Once it is held, what killed runs left staged
  // there goes.
  std::string directory = directoryof(history.path);
  if (directory.empty()) directory = ".";
  lockhandle lock = holdwritinglock(files, directory, false);
  if (lock.get() == lockbusy) {
    rows.errorrow("Waiting for another run to finish with the transfer log.");
    lock = holdwritinglock(files, directory, true);
  }
  if (lock.get() == lockrefused) {
    errorrows(rows, "Error opening transfer log", directory, "Permission denied");
    return 255;
  }
  if (lock.get() == locknotheld) rows.errorrow("Warning: writing lock not taken: " + quotepath(directory));
  if (lock.held()) files.removestaletemps(lock.get());

  historyrun run{history, convert, files, rows, historystatepath(history.path)};
  bool present = false;
  if (!run.openfile() || !run.readstate(present)) return 255;
  if (present ? !run.checkfile() : !run.takeover()) return 255;

  logresume resume;
  resume.after = run.state.after;
  resume.begin = [&run](std::vector<resumedlog>& logs) { return run.begin(logs); };
  resume.end = [&run](std::size_t i, const logstate& end) {
    run.logs[i].end = end;
    run.logs[i].read = true;
  };
  convert.resume = &resume;
  transferwriter write = [&run](std::string_view bytes, std::string& why) {
    return run.append(bytes, why);
  };
  if (int status = convertlogs(convert, files, rows, progress, write, counts)) return status;
  return run.finish(counts);
}
