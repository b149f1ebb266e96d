#pragma once
// What boardlog --update keeps beside the lasting transfer log between
// runs: the length of the transfer log it last committed, and for each log
// it has read how far, what tells that log again, and the session its
// reader still held. A text a sysop can read, one fact a line:
//
//   boardlog state 1
//   transferlog 123456 4096 0123456789abcdef
//   log mystic "logs/node1.log"
//   identity 2049 1234567
//   read 4567 120 yes
//   head 4096 0123456789abcdef
//   tail 4096 fedcba9876543210
//   seen 2025-01-07
//   mystic "Joe Caller" yes
//
// (see man boardlog, "The state file", for every line).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/fingerprint.h"
#include "logs/logformat.h"
#include "logs/logreader.h"
#include "platform/files.h"

/// A log read before: the package's, where it was last found (a hint, for
/// the sysop), its identity then (a hint too: inodes are reused), what the
/// bytes read hash to, the last day a run found it, and where its reading
/// stands with what its reader holds.
struct historylog {
  logformat format = logformat::synchronet;
  std::string path;
  fileidentity identity;
  fingerprint print;
  logday seen;
  logstate state;
};

/// The whole state: the transfer log's committed length and what its last
/// bytes hash to, the moment up to which a transfer log taken over held its
/// transfers (until the run that took it over has committed), and the logs.
struct historystate {
  std::uint64_t length = 0;
  std::uint64_t taillength = 0;
  std::uint64_t tailhash = 0;
  std::optional<stamp> after;
  std::vector<historylog> logs;
};

/// The state as its text, every line ended by LF.
std::string writehistorystate(const historystate& state);

/// Reads text (as writehistorystate writes it; blank lines and lines that
/// begin with '#' are passed over) into state. Returns false, with error
/// saying which line is wrong ("line 7: not understood"), for a text that
/// is not such a state or holds a reader's state no reader could have
/// left (a session owner past the sessions open, more of them than a
/// reader keeps).
bool readhistorystate(std::string_view text, historystate& state, std::string& error);
