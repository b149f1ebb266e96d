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
};

/// Runs program with args in workdir; TERM is removed from the environment
/// unless term is given.
childresult runchild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workdir, const char* term = nullptr);
