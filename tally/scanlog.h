#pragma once
// The transfer log scan: every line of the variant's tag dated in the
// reporting window is credited to its user with its file's length.

#include <string_view>

#include "platform/files.h"
#include "text/textfile.h"
#include "tally/countedlines.h"
#include "tally/dirlist.h"
#include "tally/exclusions.h"
#include "tally/lookupsize.h"
#include "tally/reportwindow.h"
#include "tally/usertable.h"

/// Told of the scan's progress: the driver shows it as the line counter.
struct scanprogress {
  virtual ~scanprogress() = default;
  /// Called once after every log line, counted or not.
  virtual void linescanned() = 0;
};

/// What the scan counts: the lines of transfertag (the variant's tag) dated
/// in the reporting window, except an excluded user's.
struct countrule {
  reportwindow window;
  std::string_view transfertag;
  const exclusions& excluded;
};

/// How a scan ended.
enum class scanstatus {
  complete,      // every line read, every figure complete
  readerror,     // a read failed part way; what was counted before it stays
  measureerror,  // a look-up failed for a reason of the run: no figure is sure
};

/// Scans log (nullptr: no log) to its end, crediting into table the lines
/// rule counts, and waits for every look-up it asked for, so each user's
/// figures are complete when it returns; each distinct file name is
/// measured once as source says, on worker threads, while the scan goes
/// on. Returns readerror when a read fails part way (the lines counted
/// until then stay credited, lengths included), measureerror when a
/// look-up failed for a reason of the run (out of handles or memory, an
/// I/O error), with failure saying which file and why; the scan stops
/// there.
scanstatus scanlog(textfile* log, const countrule& rule, const lengthsource& source,
                   usertable& table, scanprogress& progress, lookupfailure& failure);
