#include "platform/cpus.h"

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace {

// The whole of a small file (a /proc or /sys one); empty when it cannot be
// read.
std::string smallfile(const std::string& path) {
  std::string text;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || text.size() > 65536) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);  // a read-only file: nothing is lost if the close fails
  return text;
}

// The processors of the affinity mask; 0 when it cannot be read.
unsigned affinitycpus() {
#ifdef __linux__
  // A machine may have more processors than a plain cpu_set_t holds.
  for (int size = 1024; size <= (1 << 16); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(static_cast<unsigned>(size));
    if (!set) return 0;
    std::size_t bytes = CPU_ALLOC_SIZE(static_cast<unsigned>(size));
    CPU_ZERO_S(bytes, set);
    if (sched_getaffinity(0, bytes, set) == 0) {
      int count = CPU_COUNT_S(bytes, set);
      CPU_FREE(set);
      return count > 0 ? static_cast<unsigned>(count) : 0u;
    }
    CPU_FREE(set);
    if (errno != EINVAL) return 0;
  }
#endif
  return 0;
}

// The line of /proc/self/cgroup for hierarchy id (empty: cgroup v2, "0::"),
// or for the v1 controller named cpu; the path after the last ':'.
bool cgrouppath(const std::string& cgroups, bool v2, std::string& path) {
  std::size_t start = 0;
  while (start < cgroups.size()) {
    std::size_t end = cgroups.find('\n', start);
    if (end == std::string::npos) end = cgroups.size();
    std::string line = cgroups.substr(start, end - start);
    start = end + 1;
    std::size_t first = line.find(':');
    std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    std::string controllers = line.substr(first + 1, second - first - 1);
    bool match = false;
    if (v2) {
      match = line.compare(0, first, "0") == 0 && controllers.empty();
    } else {
      for (std::size_t at = 0; at <= controllers.size();) {
        std::size_t comma = controllers.find(',', at);
        if (comma == std::string::npos) comma = controllers.size();
        if (controllers.compare(at, comma - at, "cpu") == 0) match = true;
        at = comma + 1;
      }
    }
    if (match) {
      path = line.substr(second + 1);
      return true;
    }
  }
  return false;
}

// The tightest quota of the cgroup at path and of each cgroup above it
// (each level may set its own); 0 when none is set.
unsigned quotaalong(const std::string& root, std::string path, bool v2) {
  unsigned tightest = 0;
  for (;;) {
    std::string directory = root + path;
    unsigned cpus = 0;
    if (v2) {
      cpus = quotacpus(smallfile(directory + "/cpu.max"));
    } else {
      std::string quota = smallfile(directory + "/cpu.cfs_quota_us");
      std::string period = smallfile(directory + "/cpu.cfs_period_us");
      while (!quota.empty() && quota.back() == '\n') quota.pop_back();
      cpus = quota.empty() || quota[0] == '-' ? 0 : quotacpus(quota + " " + period);
    }
    if (cpus != 0 && (tightest == 0 || cpus < tightest)) tightest = cpus;
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || path.size() <= 1) break;
    path.resize(slash == 0 ? 1 : slash);  // the parent: "/a/b" is in "/a", "/a" in "/"
  }
  return tightest;
}

// The processors the cgroup's CPU quota allows; 0 when none is set.
unsigned cgroupcpus() {
#ifdef __linux__
  std::string cgroups = smallfile("/proc/self/cgroup");
  std::string path;
  if (cgrouppath(cgroups, true, path)) {
    if (unsigned cpus = quotaalong("/sys/fs/cgroup", path, true)) return cpus;
  }
  if (cgrouppath(cgroups, false, path)) {
    for (const char* root : {"/sys/fs/cgroup/cpu,cpuacct", "/sys/fs/cgroup/cpu"}) {
      if (unsigned cpus = quotaalong(root, path, false)) return cpus;
    }
  }
#endif
  return 0;
}

}  // namespace

unsigned usablecpus() {
  unsigned cpus = affinitycpus();
  if (cpus == 0) {
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    cpus = online > 0 ? static_cast<unsigned>(online) : 1u;
  }
  unsigned quota = cgroupcpus();
  if (quota != 0 && quota < cpus) cpus = quota;
  return cpus;
}
