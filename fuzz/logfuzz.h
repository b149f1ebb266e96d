#pragma once
// What the three reader targets share: a log read line by line by the real
// reader and by its reference form, line for line the same, and the whole
// conversion of it giving the reference's transfers in the reference's
// time order.
//
// Input: byte 0 the most a read of the log gives at once (0: as much as
// asked); the rest is the log.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "logreference.h"
#include "logs/convertlogs.h"
#include "logs/logfile.h"
#include "logs/logreader.h"
#include "logs/transferline.h"
#include "platform/console.h"
#include "support/memfiles.h"

namespace {

struct quietconsole : console {
  void setcolour(int) override {}
  void write(std::string_view) override {}
  void markcounter() override {}
  void showcounter(std::uint64_t) override {}
  void errorrow(std::string_view) override {}
  void finish() override {}
};

// The order the transfers must come out in: a daily log's put in the order
// of their moments by its reader (equal ones as read), then across logs
// held until one two days newer is read, the oldest first, equal moments
// in the order read.
std::vector<std::string> referenceorder(std::vector<std::pair<long long, std::string>> in,
                                        bool ordered) {
  if (!ordered) {
    std::vector<std::string> out;
    for (const auto& item : in) out.push_back(item.second);
    return out;
  }
  std::stable_sort(in.begin(), in.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<long long, std::string>> held;
  std::vector<std::string> out;
  long long newest = 0;
  auto giveoldest = [&] {
    std::size_t oldest = 0;
    for (std::size_t i = 1; i < held.size(); ++i)
      if (held[i].first < held[oldest].first) oldest = i;
    out.push_back(held[oldest].second);
    held.erase(held.begin() + static_cast<long>(oldest));
  };
  for (const auto& item : in) {
    if (held.empty() && out.empty()) newest = item.first;
    newest = std::max(newest, item.first);
    held.push_back(item);
    for (;;) {
      bool any = false;
      for (const auto& h : held) any = any || h.first < newest - 2 * 1440;
      if (!any) break;
      giveoldest();
    }
  }
  while (!held.empty()) giveoldest();
  return out;
}

// What the real reader made of each line of the log at logname, through
// the reading every run uses: "" for nothing, "?" for a line not
// understood (or a transfer the transfer log cannot hold), or the
// transfer-log line; a transfer held for a later line is put in its own
// line's place when it is settled.
std::vector<std::string> realresults(memfiles& files, logformat format, const char* logname,
                                     bool& known) {
  std::vector<std::string> real;
  logfile file;
  inputfailure failure;
  fuzzcheck(openlogfile(file, files, logname, failure), "the log opens");
  logstate state;
  auto transferline = [](const transfer& item) {
    if (!unwritable(item).empty()) return std::string("?");
    std::string out;
    appendtransferline(out, item);
    return out;
  };
  auto settle = [&] {
    for (const wwivsettled& each : state.wwiv.settled) {
      fuzzcheck(each.lineno >= 1 && each.lineno <= real.size(), "a settled line was read");
      fuzzcheck(real[each.lineno - 1] == "held", "a line is settled once, after it was held");
      fuzzcheck(each.credited || !each.reason.empty(), "an unreadable line says why");
      real[each.lineno - 1] = each.credited ? transferline(each.item.view()) : "?";
    }
    state.wwiv.settled.clear();
  };
  std::string_view line;
  for (;;) {
    logstatus status = readlogline(file, line);
    if (status == logstatus::end) break;
    fuzzcheck(status != logstatus::error, "no read fails");
    fuzzcheck(file.lineno == real.size() + 1, "lines are counted from 1");
    state.lineno = file.lineno;
    if (status == logstatus::toolong) {
      real.push_back("?");
      continue;
    }
    lineresult result = readformatline(format, state, line);
    switch (result.what) {
      case lineresult::kind::nothing: real.push_back(""); break;
      case lineresult::kind::held: real.push_back("held"); break;
      case lineresult::kind::unreadable:
        fuzzcheck(!result.reason.empty(), "an unreadable line says why");
        real.push_back("?");
        break;
      case lineresult::kind::transfer: real.push_back(transferline(result.item)); break;
    }
    settle();
  }
  endformatlog(format, state);
  settle();
  for (const std::string& each : real) fuzzcheck(each != "held", "every held line is settled");
  known = formatknown(format, state);
  return real;
}

template <typename reference>
void checklogreader(const std::uint8_t* data, std::size_t size, logformat format,
                    const char* logname) {
  if (size < 1) return;
  std::string log(reinterpret_cast<const char*>(data) + 1, size - 1);
  memfiles files;
  files.readchunk = data[0];
  files.addfile(logname, log);

  bool realknown = false;
  std::vector<std::string> real = realresults(files, format, logname, realknown);

  std::vector<std::string> lines = referenceloglines(log);
  reference ref;
  std::vector<referenceevent> expected = ref.readall(lines);
  std::vector<std::pair<long long, std::string>> transfers;
  std::uint64_t notunderstood = 0;
  bool known = ref.known || !referenceanylines(lines);
  fuzzcheck(real.size() == expected.size(), "one result per line");
  for (std::size_t i = 0; i < real.size(); ++i) {
    fuzzcheck(real[i] == expected[i].text, "each line read as the reference reads it");
    if (expected[i].text == "?") ++notunderstood;
    if (expected[i].text.size() > 1) transfers.push_back({expected[i].minutes, expected[i].text});
  }
  fuzzcheck(realknown == known, "a log of no known shape is told as the reference tells it");

  // The whole conversion: the same transfers, in the reference's order.
  std::string written;
  transferwriter write = [&](std::string_view bytes, std::string&) {
    written += bytes;
    return true;
  };
  quietconsole rows;
  convertsettings settings{format, {logname}, std::nullopt};
  convertcounts counts;
  int status = convertlogs(settings, files, rows, nullptr, write, counts);
  fuzzcheck(files.openinputs() == 0, "every log is closed");
  if (!known) {
    fuzzcheck(status == 255 && written.empty(), "a log of no known shape is an error");
    return;
  }
  fuzzcheck(status == 0, "the conversion succeeds");
  std::string ordered;
  for (const std::string& line : referenceorder(transfers, format != logformat::mystic)) ordered += line;
  fuzzcheck(written == ordered, "the transfers in time order");
  fuzzcheck(counts.notunderstood == notunderstood, "every line not understood is counted");
  fuzzcheck(counts.downloads + counts.uploads == transfers.size(), "every transfer is counted");
}

}  // namespace
