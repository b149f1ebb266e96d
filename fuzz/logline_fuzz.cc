// Transfer-log lines: the field cutter, the date test and the whole scan of
// an in-memory log, against their plain reference forms. Lengths come from a
// small in-memory BBS, so hostile file names meet the real look-up.
//
// Input: bytes 0 and 1 (little-endian) today's year, byte 2 the month
// (1 + byte % 12), byte 3 the day (1 + byte % 31), byte 4 bit 0 the variant
// (0: downloads), bits 1 and 2 the window (1: the last N days, N = 1 + bits
// 3 to 7 × 118, today then a real date; 2: every date; else the month's),
// byte 5 the most a read of the log gives at once (0: as much as asked); the
// rest is the log.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "check.h"
#include "support/memfiles.h"
#include "reference.h"
#include "text/fields.h"
#include "text/textfile.h"
#include "run/variant.h"
#include "tally/dirlist.h"
#include "tally/reportwindow.h"
#include "tally/scanlog.h"

namespace {

std::string part(const std::string& field, std::size_t start, std::size_t stop) {
  if (start >= field.size()) return {};
  return field.substr(start, stop - start);
}

bool referencewindow(const std::string& field, const calendardate& today,
                     const windowchoice& choice) {
  std::uint32_t month = referencenumber(part(field, 0, 2));
  std::uint32_t day = referencenumber(part(field, 3, 5));
  std::uint32_t year = referencenumber(part(field, 6, 10));
  if (choice.kind == windowkind::all) return true;
  if (choice.kind == windowkind::days) {
    using namespace std::chrono;
    year_month_day date{std::chrono::year{static_cast<int>(year)}, std::chrono::month{month},
                        std::chrono::day{day}};
    if (year > 9999 || month > 12 || day > 31 || !date.ok()) return false;
    sys_days last{std::chrono::year{today.year} / today.month / today.day};
    sys_days first = last - days{choice.days - 1};
    sys_days when{date};
    return when >= first && when <= last;
  }
  std::uint32_t thisyear = static_cast<std::uint32_t>(today.year);
  std::uint32_t thismonth = static_cast<std::uint32_t>(today.month);
  std::uint32_t lastmonth = thismonth == 1 ? 12 : thismonth - 1;
  std::uint32_t lastyear = thismonth == 1 ? thisyear - 1 : thisyear;
  if (month == lastmonth && year == lastyear) return day >= static_cast<std::uint32_t>(today.day);
  return month == thismonth && year == thisyear;
}

// The length the look-up must give: the first of files/NAME and NAME that is
// a regular file, unless the name could reach outside the directories.
std::uint64_t referencelength(const memfiles& files, const std::string& name) {
  if (name.find_first_of(std::string("/\\:\0", 4)) != std::string::npos) return 0;
  for (const std::string& path : {"files/" + name, name}) {
    const memnode* node = files.find(path);
    if (node && node->type == memnode::kind::regular) {
      return node->bytes.size();
    }
  }
  return 0;
}

struct tally {
  std::uint64_t count = 0;
  std::uint64_t bytes = 0;
};

// Counts the lines the scan reports.
struct linecount : scanprogress {
  void linescanned() override { ++calls; }
  std::size_t calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  calendardate today{data[0] | (data[1] << 8), 1 + data[2] % 12, 1 + data[3] % 31};
  windowchoice choice;
  if ((data[4] >> 1 & 3) == 1) {
    choice = {windowkind::days, 1 + static_cast<std::uint32_t>(data[4] >> 3) * 118};
    // The clock gives real dates: the day at most the month's last, the
    // year one the calendar types hold.
    today.year = 1 + today.year % 9999;
    std::chrono::month month{static_cast<unsigned>(today.month)};
    std::chrono::year_month_day_last end{std::chrono::year{today.year},
                                         std::chrono::month_day_last{month}};
    today.day = std::min(today.day, static_cast<int>(unsigned{end.day()}));
  } else if ((data[4] >> 1 & 3) == 2) {
    choice = {windowkind::all, 0};
  }
  const variant& build = (data[4] & 1) ? uploadvariant : downloadvariant;
  std::string log(reinterpret_cast<const char*>(data) + 6, size - 6);

  memfiles files;
  files.readchunk = data[5];
  files.addfile("log.txt", log);
  files.addfile("dlpath.txt", "files/\r\n\r\n");
  files.addfile("files/A.ZIP", std::string(1000, 'a'));
  files.addfile("files/B.ZIP", "");
  files.addfile("C.ZIP", std::string(77, 'c'));
  files.addfile("A.ZIP", std::string(5, 'x'));
  files.adddirectory("files/D.ZIP");
  files.addother("files/E.ZIP");
  files.addother("E.ZIP");
  dirlist list;
  fuzzcheck(loaddirlist(list, files, "dlpath.txt") == dirliststatus::loaded, "the dlpath file loads");
  fuzzcheck(list.entries.size() == 2, "two directories");

  reportwindow window = makereportwindow(today, choice);
  std::vector<std::string> order;
  std::map<std::string, tally> expected;
  std::uint64_t grandtotal = 0;
  std::vector<std::string> lines = referencelines(log);
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::vector<std::string> fields = referencefields(line, ',');
    std::size_t position = 0;
    for (const std::string& field : fields) {
      fuzzcheck(nextfield(line, position, ',') == field, "nextfield gives each field in turn");
    }
    fuzzcheck(nextfield(line, position, ',').empty(), "nothing beyond the last field");
    if (fields.size() >= 3) {
      fuzzcheck(inwindow(fields[2], window) == referencewindow(fields[2], today, choice),
                "inwindow");
    }
    if (fields.size() < 3 || fields[0] != build.transfertag) continue;
    if (!referencewindow(fields[2], today, choice)) continue;
    std::uint64_t length = referencelength(files, fields.size() >= 5 ? fields[4] : std::string());
    if (!expected.count(fields[1])) order.push_back(fields[1]);
    tally& user = expected[fields[1]];
    user.count += 1;
    user.bytes += length;
    grandtotal += length;
  }

  textfile file;
  fuzzcheck(opentextfile(file, files, "log.txt"), "the log opens");
  usertable table;
  linecount progress;
  exclusions excluded;
  // One look-up worker: starting a thread for every name of every input
  // would cost more than the input's whole scan.
  lookupsettings lookups;
  lookups.threads = 1;
  lookupfailure failure;
  fuzzcheck(scanlog(&file, {window, build.transfertag, excluded}, {list, files, lookups}, table,
                    progress, failure) == scanstatus::complete,
            "the scan reaches the end");
  fuzzcheck(progress.calls == lines.size(), "one progress report per line");
  fuzzcheck(table.grandtotal == grandtotal, "grandtotal");
  const std::vector<userrec> firstseen = listusers(table);
  fuzzcheck(firstseen.size() == order.size(), "one entry per user");
  for (std::size_t i = 0; i < order.size(); ++i) {
    const userrec& user = firstseen[i];
    fuzzcheck(user.name == order[i], "first-seen order");
    fuzzcheck(user.count == expected[order[i]].count, "count");
    fuzzcheck(user.bytes == expected[order[i]].bytes, "bytes");
  }
  rankusers(table);
  fuzzcheck(table.entries.size() == order.size(), "ranking keeps every user");
  for (std::size_t i = 0; i + 1 < table.entries.size(); ++i) {
    fuzzcheck(table.entries[i].bytes >= table.entries[i + 1].bytes, "largest bytes first");
  }
  for (const userrec& user : table.entries) {
    auto it = expected.find(user.name);
    fuzzcheck(it != expected.end() && it->second.count == user.count &&
                  it->second.bytes == user.bytes,
              "ranking moves users whole");
    expected.erase(it);
  }
  closetextfile(file);
  return 0;
}
