// A whole configuration file through the run, on an in-memory BBS with a
// fixed date, against what the run must show and write: the console rows,
// the exit status, and every bulletin byte for byte.
//
// Input: the configuration file.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bulletin/percent.h"
#include "bulletin/row.h"
#include "check.h"
#include "support/memfiles.h"
#include "platform/headlessconsole.h"
#include "reference.h"
#include "run/driver.h"

namespace {

struct fixedclock : clocksource {
  calendardate today() override { return {1994, 3, 15}; }
};

std::string aspath(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  for (char& c : line) {
    if (c == '\\') c = '/';
  }
  return line;
}

styleline asstyle(const std::array<std::string, 8>& t) {
  return {t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]};
}

// The BBS every run starts from.
void makebbs(memfiles& files) {
  const std::string log =
      "(D),ANN,03-15-1994,1,A.ZIP\r\n"
      "(D),BOB,03-01-1994,1,B.ZIP\r\n"
      "(U),CAL,03-02-1994,1,A.ZIP\r\n"
      "(D),DEE,02-20-1994,1,C.ZIP\r\n"
      "(D),ANN,03-03-1994,1,C.ZIP\r\n"
      "(D),EVE,03-04-1994,1,MISSING\r\n"
      "(D),FAY,03-04-1994\r\n"
      "(D),GUS,03-05-1994,1,MISSING\r\n"
      "(D),HAL,03-06-1994,1\r\n"
      "(D),IVY,03-07-1994,1,B.ZIP\r\n"
      "noise\r\n";
  files.adddirectory("graph");
  files.addfile("log.txt", log);
  files.addfile("C:/BBS/DOWNLOAD.TXT", log);
  files.addfile("dlpath.txt", "files/\r\nmore/\r\n");
  files.addfile("C:/BBS/DLPATH.LST", "files/\r\n");
  files.addfile("files/A.ZIP", std::string(17000, 'a'));
  files.addfile("files/B.ZIP", std::string(3000, 'b'));
  files.addfile("more/C.ZIP", std::string(500, 'c'));
  files.adddirectory("files/C.ZIP");
}

// Why memfiles does not open path as an input.
std::string openfailure(const memfiles& files, const std::string& path) {
  const memnode* node = files.find(path);
  if (!node) return "No such file or directory";
  return node->type == memnode::kind::directory ? "Is a directory" : "Not a regular file";
}

// The warnings the run must give for a dlpath file of these bytes: each
// entry whose directory part is no directory, or none at all.
std::string dlpathwarnings(const memfiles& files, const std::string& bytes) {
  std::vector<std::string> entries = referencelines(bytes);
  if (entries.empty()) return "Warning: no download directories\n";
  std::string warnings;
  for (const std::string& line : entries) {
    std::string prefix = aspath(line);
    std::size_t slash = prefix.rfind('/');
    if (slash == std::string::npos) continue;  // the working directory, always there
    std::string directory = prefix.substr(0, slash + 1);
    const memnode* node = files.find(directory);
    if (node && node->type == memnode::kind::directory) continue;
    warnings += "Warning: download directory not found: " + referencequote(directory) + "\n";
  }
  return warnings;
}

std::string counterrow(std::size_t loglines) {
  std::string cell = "     ]";
  if (loglines > 0) {
    std::string digits = std::to_string(loglines + 1);
    cell = digits.size() < cell.size() ? digits + cell.substr(digits.size()) : digits;
  }
  return "Processing download.txt [" + cell + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string cfg(reinterpret_cast<const char*>(data), size);
  memfiles files;
  makebbs(files);
  files.addfile("dlboard.cfg", cfg);

  std::vector<std::string> lines = referencelines(cfg);
  auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  std::uint32_t toplimit = referencenumber(line(0));
  std::string logpath = aspath(line(1));
  std::string dlpathpath = aspath(line(2));
  std::uint32_t bulletincount = referencenumber(line(4));
  // Thousands of bulletins make a run slow without reaching new code (the
  // end-to-end tests run 32767 of them): keep the fuzzer fast.
  if (bulletincount > 100) return 0;

  // What the run will find, taken before it writes anything: the
  // configuration may name a bulletin as its log.
  const memnode* dlpath = files.find(dlpathpath);
  bool hasdlpath = dlpath && dlpath->type == memnode::kind::regular;
  std::string dlpathrows =
      hasdlpath ? dlpathwarnings(files, dlpath->bytes)
                : "Error opening dlpath file\n  " + referencequote(dlpathpath) + ": " +
                      openfailure(files, dlpathpath) + "\n";
  const memnode* log = files.find(logpath);
  bool haslog = log && log->type == memnode::kind::regular;
  std::size_t loglines = haslog ? referencelines(log->bytes).size() : 0;
  std::string logrows = haslog ? "" : "Error opening downtxtfile\n  " + referencequote(logpath) +
                                          ": " + openfailure(files, logpath) + "\n";

  std::string rows;
  headlessconsole screen([&rows](std::string_view row) { rows += row; });
  fixedclock clock;
  // One look-up worker: starting a thread for every name of every input
  // would cost more than the input's whole run.
  lookupsettings lookups;
  lookups.threads = 1;
  runhost host{screen, files, clock, lookups};
  runstate state;
  int status = runprogram(downloadvariant, host, state);
  screen.finish();

  fuzzcheck(files.openoutputs() == 0, "no bulletin left half done");
  if (!hasdlpath) {
    fuzzcheck(status == 254, "a dlpath file that does not open gives 254");
    fuzzcheck(rows == dlpathrows, "the dlpath message and why, alone");
    fuzzcheck(files.written.empty(), "nothing written");
    return 0;
  }

  std::string expectedrows = dlpathrows + logrows;
  expectedrows += counterrow(loglines) + "Sorting users.\nWriting bulletin(s).\n";
  fuzzcheck(status == 0, "the run succeeds");
  fuzzcheck(rows == expectedrows, "the console rows");
  fuzzcheck(state.settings.toplimit == toplimit, "toplimit");
  fuzzcheck(state.settings.bulletincount == bulletincount, "bulletincount");
  fuzzcheck(files.openinputs() == 0 && files.opendirectories() == 0, "nothing stays open");

  const usertable& users = state.results.users;
  std::uint64_t total = 0;
  for (const userrec& user : users.entries) total += user.bytes;
  fuzzcheck(total == users.grandtotal, "grandtotal is the sum of all bytes");

  std::size_t bulletins = bulletincount < 32767 ? bulletincount : 32767;
  fuzzcheck(files.written.size() == bulletins, "every bulletin written once");
  std::size_t shown = toplimit < users.entries.size() ? toplimit : users.entries.size();
  std::uint32_t previousbar = 0;
  for (std::size_t k = 1; k <= bulletins; ++k) {
    std::string name = "/bbs/graph/dndat" + std::to_string(k);
    fuzzcheck(files.written[k - 1] == name, "bulletins in order, where they belong");
    styleline style = asstyle(referencetokens(line(4 + k)));
    std::string expected;
    unsigned endindex = 0;
    for (std::size_t r = 0; r < shown; ++r) {
      const userrec& user = users.entries[r];
      float percent = percentage(user.bytes, users.grandtotal);
      std::uint32_t bar = barlength(percent);
      endindex = bar == previousbar ? (endindex < 3 ? endindex + 1 : 3) : 0;
      previousbar = bar;
      appendrow(expected, r + 1, user, style, percent, bar, barchars[endindex]);
    }
    fuzzcheck(files.nodes.at(name).bytes == expected, "the bulletin's bytes");
  }
  return 0;
}
