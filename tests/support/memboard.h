#pragma once
// A BBS in memory for runs of dlboard and ulboard inside the test process:
// its working directory /bbs, a clock that stands on the test's day, and
// the rows of a console without a terminal captured.

#include <cstddef>
#include <string>

#include "platform/clock.h"
#include "run/driver.h"
#include "run/variant.h"
#include "support/memfiles.h"
#include "support/scratch.h"

struct memboard {
  explicit memboard(const calendardate& today) : clock(today) {}

  memfiles files;
  fixedclock clock;
  runstate state;     // what the last run worked out
  std::string rows;   // every row the runs showed, each ended by LF

  void mkdir(const std::string& name) { files.adddirectory(name); }
  void write(const std::string& name, std::string bytes) { files.addfile(name, std::move(bytes)); }
  std::string read(const std::string& name) const { return files.contents(name); }
  /// Removes a file, or a directory with everything in it.
  void remove(const std::string& name);
  /// Makes reading name fail at byte at.
  void failread(const std::string& name, std::size_t at);
  /// Makes writing name fail at byte at, or, with commit, its commit.
  void failwrite(const std::string& name, std::size_t at, bool commit);
  /// Runs build on a console of its own, as a process has. Returns the exit
  /// status.
  int run(const variant& build = downloadvariant);
};
