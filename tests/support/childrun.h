#pragma once
// Runs a built program as a child process, the way cron would: in a given
// working directory, no terminal, stdin from /dev/null, stdout and stderr
// captured apart.

#include <string>
#include <vector>

struct childresult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
  bool timedout = false;  // killed after the time-out
};

/// Runs program with args in workdir; TERM is removed from the environment
/// unless term is given. With timeoutseconds above 0, a child still running
/// after that long is killed (with its process group) and timedout is set:
/// a guard against hangs, not a measure of speed.
childresult runchild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workdir, const char* term = nullptr,
                     int timeoutseconds = 0);
