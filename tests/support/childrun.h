#pragma once
// Runs a built program as a child process, the way cron would: in a given
// working directory, no terminal, stdin from /dev/null, stdout and stderr
// captured apart.

#include <functional>
#include <string>
#include <sys/types.h>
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

/// A child started by startchild and not yet waited for.
struct startedchild {
  pid_t pid = -1;
  std::string outpath;
  std::string errpath;
#ifdef _WIN32
  void* process = nullptr;  // the process handle to wait for
#endif
};

/// Starts program as runchild does, without waiting for it. inchild, when
/// given, runs in the child just before the program starts (in workdir,
/// its handles set up): to drop to another user, set a limit, or mount; a
/// false from it ends the child with status 125. On Windows nothing runs
/// there: a child with inchild given is not started.
startedchild startchild(const std::string& program, const std::vector<std::string>& args,
                        const std::string& workdir, const char* term = nullptr,
                        const std::function<bool()>& inchild = {});
/// Waits for a started child, as runchild does.
childresult waitchild(startedchild& child, int timeoutseconds = 0);
/// What the child has written to stderr so far.
std::string childerrors(const startedchild& child);

#ifndef _WIN32
/// strace from PATH, where it may trace here (a container may refuse
/// ptrace); empty where not.
std::string findstrace();
/// The arguments of strace that run program with args, injecting inject
/// ("signal=SIGKILL:when=2", "delay_enter=5000000:when=2") at the system
/// calls whose names begin with call, the program's own output as it is.
std::vector<std::string> injectedrun(const std::string& call, const std::string& inject,
                                     const std::string& program,
                                     const std::vector<std::string>& args);
#endif
