#pragma once
// The transfer log scan: every line of the variant's tag dated in the
// reporting window is credited to its user with its file's length.

#include <cstddef>
#include <string_view>

#include "platform/files.h"
#include "text/textfile.h"
#include "tally/dirlist.h"
#include "tally/reportwindow.h"
#include "tally/usertable.h"

/// How the scan measures the files its counted lines name. Each distinct
/// name is measured once, on worker threads, while the scan goes on.
struct lookupsettings {
  unsigned threads = 0;  // look-up workers; 0: defaultlookupthreads()
  // When look-ups are slower than the scan (a network share), what waits
  // for them must not grow with the log: past either bound the scan waits
  // for look-ups to finish.
  std::size_t mostwaitingcredits = std::size_t{1} << 20;  // counted lines without their length
  std::size_t mostoutstanding = std::size_t{1} << 16;     // names asked and not yet measured
};

/// Told of the scan's progress: the driver shows it as the line counter.
struct scanprogress {
  virtual ~scanprogress() = default;
  /// Called once after every log line, counted or not.
  virtual void linescanned() = 0;
};

/// Scans log (nullptr: no log) to its end and waits for every look-up it
/// asked for, so each user's figures are complete when it returns. Returns
/// false when a read fails part way; the lines counted until then stay
/// credited, lengths included.
bool scanlog(textfile* log, const reportwindow& window, std::string_view transfertag,
             const dirlist& list, filesystem& files, usertable& table, scanprogress& progress,
             const lookupsettings& lookups = {});
