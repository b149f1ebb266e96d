// measure: runs one command and appends its figures to a file.
//
//   measure OUT [--cwd DIR] [--stdout FILE] [--stderr FILE] -- COMMAND ARGS...
//
// Appends to OUT one line: wall seconds, user seconds, system seconds, peak
// resident set in KiB, exit status (128 + signal when killed). The child's
// standard output and error go to the given files, /dev/null by default.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "measure: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(125);
}

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

void redirect(const char* path, int target) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || dup2(fd, target) < 0) _exit(126);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: measure OUT [--cwd D] [--stdout F] [--stderr F] -- CMD...\n");
    return 2;
  }
  const char* out = argv[1];
  const char* cwd = nullptr;
  const char* childout = "/dev/null";
  const char* childerr = "/dev/null";
  int i = 2;
  for (; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) break;
    if (flag == "--cwd") {
      cwd = argv[++i];
    } else if (flag == "--stdout") {
      childout = argv[++i];
    } else if (flag == "--stderr") {
      childerr = argv[++i];
    } else {
      std::fprintf(stderr, "measure: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (i >= argc) {
    std::fprintf(stderr, "measure: no command\n");
    return 2;
  }

  timespec start{}, stop{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child < 0) fail("fork");
  if (child == 0) {
    if (cwd && chdir(cwd) != 0) _exit(126);
    redirect(childout, 1);
    redirect(childerr, 2);
    execvp(argv[i], argv + i);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) fail("wait");
  }
  clock_gettime(CLOCK_MONOTONIC, &stop);
  double wall = static_cast<double>(stop.tv_sec - start.tv_sec) +
                static_cast<double>(stop.tv_nsec - start.tv_nsec) * 1e-9;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  std::FILE* file = std::fopen(out, "a");
  if (!file) fail(std::string("open ") + out);
  std::fprintf(file, "%.6f %.6f %.6f %ld %d\n", wall, seconds(usage.ru_utime),
               seconds(usage.ru_stime), usage.ru_maxrss, code);
  if (std::fclose(file) != 0) fail(std::string("close ") + out);
  return code;
}
