#pragma once
// The transfer log scan: every line of the variant's tag dated in the
// reporting window is credited to its user with its file's length.

#include <string_view>

#include "platform/files.h"
#include "text/textfile.h"
#include "tally/dirlist.h"
#include "tally/reportwindow.h"
#include "tally/usertable.h"

/// Called after every log line, counted or not.
struct linecallback {
  void (*call)(void* context) = nullptr;
  void* context = nullptr;
};

/// Scans log (nullptr: no log) to its end. Returns false when a read fails
/// part way; what was credited until then stays.
bool scanlog(textfile* log, const reportwindow& window, std::string_view transfertag,
             const dirlist& list, filesystem& files, usertable& table, linecallback countline);
