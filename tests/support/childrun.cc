/*
 * Forks a program into a session of its own with its output sent to two files, then waits for it
 * and reads the files back. startchild and waitchild are the two halves, joined by the
 * startedchild that carries the pid and the paths. waitchild deletes the files, so childerrors
 * must be called before it. findstrace and injectedrun give the tracer and its arguments for runs
 * with faults injected into system calls.
 */
#include "childrun.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sanitized.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace

startedchild startchild(const std::string& program, const std::vector<std::string>& args,
                        const std::string& workdir, const char* term,
                        const std::function<bool()>& inchild) {
  startedchild child;
  // With the pid this keeps the files of children running together apart: the third child of
  // process 812 writes child.out.812.3.
  static int started = 0;
  std::string tag = std::to_string(getpid()) + "." + std::to_string(++started);
  child.outpath = workdir + "/../child.out." + tag;
  child.errpath = workdir + "/../child.err." + tag;
  child.pid = fork();
  if (child.pid == 0) {
    // No controlling terminal, as under cron.
    setsid();
    int in = open("/dev/null", O_RDONLY);
    int out = open(child.outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(child.errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit, unlike exit, leaves alone the stdio buffers and exit handlers copied from the parent,
    // which would otherwise run twice.
    if (in < 0 || out < 0 || err < 0 || chdir(workdir.c_str()) != 0) _exit(125);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (term) {
      setenv("TERM", term, 1);
    } else {
      unsetenv("TERM");
    }
    if (inchild && !inchild()) _exit(125);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(126);
  }
  return child;
}

childresult waitchild(startedchild& child, int timeoutseconds) {
  childresult result;
  int wstatus = 0;
  pid_t waited = -1;
  pid_t pid = child.pid;
  if (pid > 0 && timeoutseconds > 0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutseconds);
    while ((waited = waitpid(pid, &wstatus, WNOHANG)) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        result.timedout = true;
        // setsid made the child leader of a group numbered as its pid, so the negative pid reaches
        // its descendants too; the second kill covers a child that has not yet got to setsid.
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        waited = waitpid(pid, &wstatus, 0);
        break;
      }
      usleep(5000);
    }
  } else if (pid > 0) {
    waited = waitpid(pid, &wstatus, 0);
  }
  if (pid > 0 && waited == pid) {
    // A child killed by SIGKILL, signal 9, gives 128 + 9 = 137; when the fork or the wait failed,
    // status stays -1.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  result.out = slurp(child.outpath);
  result.err = slurp(child.errpath);
  unlink(child.outpath.c_str());
  unlink(child.errpath.c_str());
  child.pid = -1;
  return result;
}

std::string childerrors(const startedchild& child) { return slurp(child.errpath); }

childresult runchild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workdir, const char* term, int timeoutseconds) {
  startedchild child = startchild(program, args, workdir, term);
  return waitchild(child, timeoutseconds);
}

std::string findstrace() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  // For "/a:/b", 5 characters long, start goes 0, 3, 6 and the loop ends.
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/strace";
    start = end + 1;
    if (access(candidate.c_str(), X_OK) != 0) continue;
    // An executable strace may still be refused ptrace, so a trial run decides; the first one
    // found settles the answer.
    childresult probe = runchild(candidate, {"-f", "-qq", "-o", "/dev/null", "/bin/true"}, "/",
                                 nullptr, 60);
    return probe.status == 0 ? candidate : std::string();
  }
  return {};
}

std::vector<std::string> injectedrun(const std::string& call, const std::string& inject,
                                     const std::string& program,
                                     const std::vector<std::string>& args) {
  // The pattern is anchored at the start only, so "write" takes in writev as well.
  std::vector<std::string> traced{"-f", "-qq", "-o", "/dev/null", "-e", "trace=/^" + call,
                                  "-e", "inject=/^" + call + ":" + inject};
  if (sanitizedbuild) {
    // LeakSanitizer cannot work under ptrace: the traced program looks for
    // no leaks (every other check stays).
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string value = options && *options ? std::string(options) + ":" : std::string();
    traced.insert(traced.end(), {"-E", "ASAN_OPTIONS=" + value + "detect_leaks=0"});
  }
  traced.push_back(program);
  traced.insert(traced.end(), args.begin(), args.end());
  return traced;
}
