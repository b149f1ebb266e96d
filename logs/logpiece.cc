/*
 * Turns the lines of a log into transfer lines in one byte buffer, with runs marking where each
 * stretch of equal stamps ends. readpiece drives it: each line goes through the format's reader,
 * and what comes back is written by taketransfer or counted by problem. The reader's state is
 * carried from call to call, so a log can be read in several pieces.
 */
#include "logs/logpiece.h"

#include <algorithm>

namespace {

void problem(readlog& log, std::uint64_t lineno, std::string_view reason) {
  ++log.notunderstood;
  if (log.problems.size() < keptproblems) log.problems.push_back({lineno, reason});
}

// A transfer read: checked and taken in, or a problem.
void taketransfer(const piecesettings& settings, datecache& dates, readlog& log,
                  std::uint64_t lineno, const transfer& item) {
  // Tested first, so a transfer before since adds neither to the counts nor to the problems; one
  // exactly at since is kept.
  if (settings.since && item.when < *settings.since) return;
  std::string_view why = unwritable(item);
  if (!why.empty()) {
    problem(log, lineno, why);
    return;
  }
  ++(item.tag == 'D' ? log.downloads : log.uploads);
  appendtransferline(log.bytes, item, dates);
  // Only the last run is looked at: stamps 10, 10, 12, 10 give three runs, and the last 10 does
  // not join the first.
  if (log.runs.empty() || log.runs.back().when != item.when) log.runs.push_back({item.when, 0});
  log.runs.back().end = log.bytes.size();
}

// The lines a WWIV reader settled after reading them.
void takesettled(const piecesettings& settings, datecache& dates, logstate& state, readlog& log) {
  std::vector<wwivsettled>& settled = state.wwiv.settled;
  for (const wwivsettled& each : settled) {
    if (each.credited) taketransfer(settings, dates, log, each.lineno, each.item.view());
    else problem(log, each.lineno, each.reason);
  }
  // readpiece comes here again after later lines, so entries left standing would be taken twice.
  settled.clear();
}

}  // namespace

void putinorder(readlog& log) {
  log.inorder.clear();
  auto older = [](const readlog::run& a, const readlog::run& b) { return a.when < b.when; };
  if (std::is_sorted(log.runs.begin(), log.runs.end(), older)) return;
  // Indexes are sorted, not runs, since a run begins where the one before it in log.runs ends.
  // Stamps 10, 12, 10 give 0, 2, 1.
  for (std::size_t i = 0; i < log.runs.size(); ++i) log.inorder.push_back(static_cast<std::uint32_t>(i));
  std::stable_sort(log.inorder.begin(), log.inorder.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return log.runs[a].when < log.runs[b].when; });
}

void clearlog(readlog& log) {
  log.result = readlog::outcome::read;
  log.error.clear();
  log.runs.clear();
  log.bytes.clear();
  log.problems.clear();
  log.notunderstood = log.downloads = log.uploads = 0;
  log.ended = false;
  log.inorder.clear();
}

void readpiece(logfile& file, logstate& state, const piecesettings& settings, datecache& dates,
               readlog& log, std::size_t most) {
  std::string_view text;
  file.wholelines = settings.wholelines;
  // Counts transfers written, not lines read; a line that settles several earlier ones can carry
  // the total past most.
  while (log.downloads + log.uploads < most) {
    logstatus status = readlogline(file, text);
    if (status == logstatus::end) {
      log.ended = true;
      break;
    }
    if (status == logstatus::error) {
      log.result = readlog::outcome::readfailed;
      log.error = file.error;
      break;
    }
    // Set before the line is judged, so a line too long is also counted and passed over when
    // reading resumes.
    state.lineno = file.lineno;
    state.offset = logoffset(file);
    if (status == logstatus::toolong) {
      problem(log, file.lineno, "a line longer than any the package writes");
      continue;
    }
    lineresult result = readformatline(settings.format, state, text);
    // Settled lines are earlier ones, so they go in before this line's own result.
    if (!state.wwiv.settled.empty()) takesettled(settings, dates, state, log);
    if (result.what == lineresult::kind::unreadable) problem(log, file.lineno, result.reason);
    else if (result.what == lineresult::kind::transfer)
      taketransfer(settings, dates, log, file.lineno, result.item);
  }
  if (log.ended) {
    if (settings.endsthere) endformatlog(settings.format, state);
    takesettled(settings, dates, state, log);
    if (!formatknown(settings.format, state)) log.result = readlog::outcome::unknown;
  }
  // A copy, because the caller's state moves on with the next piece while this one is still in
  // use.
  log.state = state;
  // Lines settled late come after those read after them.
  std::stable_sort(log.problems.begin(), log.problems.end(),
                   [](const readlog::problem& a, const readlog::problem& b) {
                     return a.lineno < b.lineno;
                   });
}
