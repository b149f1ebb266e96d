#pragma once
// What the three reader targets share: a log read line by line by the real
// reader and by its reference form, line for line the same, and the whole
// conversion of it giving the reference's transfers in the reference's
// time order.
//
// Input: byte 0 the most a read of the log gives at once (0: as much as
// asked); the rest is the log.

#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "logreference.h"
#include "logs/convertlogs.h"
#include "logs/logfile.h"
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

// The order the transfers must come out in: held until one two days newer
// is read, then the oldest first, equal moments in the order read.
std::vector<std::string> referenceorder(const std::vector<std::pair<long long, std::string>>& in,
                                        bool ordered) {
  if (!ordered) {
    std::vector<std::string> out;
    for (const auto& item : in) out.push_back(item.second);
    return out;
  }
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

template <typename session, typename reader, typename reference>
void checklogreader(const std::uint8_t* data, std::size_t size, logformat format,
                    const char* logname, reader read) {
  if (size < 1) return;
  std::string log(reinterpret_cast<const char*>(data) + 1, size - 1);
  memfiles files;
  files.readchunk = data[0];
  files.addfile(logname, log);

  std::vector<std::string> real;
  {
    logfile file;
    inputfailure failure;
    fuzzcheck(openlogfile(file, files, logname, failure), "the log opens");
    session state;
    std::string_view line;
    for (;;) {
      logstatus status = readlogline(file, line);
      if (status == logstatus::end) break;
      fuzzcheck(status != logstatus::error, "no read fails");
      fuzzcheck(file.lineno == real.size() + 1, "lines are counted from 1");
      if (status == logstatus::toolong) {
        real.push_back("?");
        continue;
      }
      lineresult result = read(state, line);
      if (result.what == lineresult::kind::nothing) {
        real.push_back("");
      } else if (result.what == lineresult::kind::unreadable ||
                 !unwritable(result.item).empty()) {
        fuzzcheck(result.what != lineresult::kind::unreadable || !result.reason.empty(),
                  "an unreadable line says why");
        real.push_back("?");
      } else {
        std::string out;
        appendtransferline(out, result.item);
        real.push_back(out);
      }
    }
  }

  reference ref;
  std::vector<std::string> expected;
  std::vector<std::pair<long long, std::string>> transfers;
  std::uint64_t notunderstood = 0;
  for (const std::string& line : referenceloglines(log)) {
    std::string event = line == "\n" ? "?" : ref.read(line);
    expected.push_back(event);
    if (event == "?") ++notunderstood;
    if (event.size() > 1) transfers.push_back({referencelast().minutes(), event});
  }
  fuzzcheck(real.size() == expected.size(), "one result per line");
  for (std::size_t i = 0; i < real.size(); ++i)
    fuzzcheck(real[i] == expected[i], "each line read as the reference reads it");

  // The whole conversion: the same transfers, in the reference's order.
  std::string written;
  transferwriter write = [&](std::string_view bytes, std::string&) {
    written += bytes;
    return true;
  };
  quietconsole rows;
  convertsettings settings{format, {logname}, std::nullopt};
  convertcounts counts;
  fuzzcheck(convertlogs(settings, files, rows, nullptr, write, counts) == 0, "the conversion succeeds");
  std::string ordered;
  for (const std::string& line : referenceorder(transfers, format != logformat::mystic)) ordered += line;
  fuzzcheck(written == ordered, "the transfers in time order");
  fuzzcheck(counts.notunderstood == notunderstood, "every line not understood is counted");
  fuzzcheck(counts.downloads + counts.uploads == transfers.size(), "every transfer is counted");
  fuzzcheck(files.openinputs() == 0, "every log is closed");
}

}  // namespace
