// The state file of boardlog --update, which a sysop may edit and a disk
// may damage: any bytes are read without harm; a text read as a state is
// written back as one that reads the same, and whatever reader's state it
// gives, the package's reader goes on from it over lines of every shape.
//
// Input: the state file's text.
#include <cstdint>
#include <string>

#include "check.h"
#include "logs/historystate.h"
#include "logs/logreader.h"

namespace {

// Lines of every shape a reader changes its state on, for each package.
const char* const synchronetlines[] = {
    "@  09:14a  Mon Jan 06 2025            Node   1",
    "++ (0012)  Joe Caller                 Logon 4711 - 1",
    "D- downloaded a.zip (1 bytes) from Main",
    "U+ uploaded b.zip (2 bytes) to Main",
};
const char* const mysticlines[] = {
    "Jan 06 2025 09:14 Joe logged in",
    "Jan 06 2025 09:20 Downloaded: a.zip",
    "----------------------------------------",
    "Jan 06 2025 09:21 Uploaded: b.zip to Main",
};
const char* const wwivlines[] = {
    "",
    "4711: Joe #12 09:14:02 01/06/2025   TELNET - 1 (1)",
    "   Downloaded 'a.zip'.",
    "   + 'b.zip' uploaded on General",
    "   Joe #12 hung up.",
    "  Logged Off At 09:31:40",
    "4712: Mary #7 09:15:00 01/06/2025   TELNET - 1 (2)",
    "   Mary #7 hung up.",
    "WWIV 5.7, inst 2, taken down at 10:00",
};

template <std::size_t count>
void readall(logformat format, logstate& state, const char* const (&lines)[count]) {
  for (int round = 0; round < 3; ++round) {
    for (const char* line : lines) {
      ++state.lineno;
      (void)readformatline(format, state, line);
      state.wwiv.settled.clear();
    }
  }
  endformatlog(format, state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  historystate state;
  std::string error;
  if (!readhistorystate(text, state, error)) {
    fuzzcheck(!error.empty(), "a text refused says why");
    return 0;
  }
  const std::string written = writehistorystate(state);
  historystate again;
  fuzzcheck(readhistorystate(written, again, error), "a state written is read back");
  fuzzcheck(writehistorystate(again) == written, "a state read back writes the same text");
  for (historylog& log : state.logs) {
    readall(logformat::synchronet, log.state, synchronetlines);
    readall(logformat::mystic, log.state, mysticlines);
    readall(logformat::wwiv, log.state, wwivlines);
  }
  return 0;
}
