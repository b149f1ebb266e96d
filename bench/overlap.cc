// overlap: whether name look-ups made at once are answered at once. N
// threads each test one name that does not exist, thread t in the t-th of
// the directories given (round the list again when there are fewer), all
// starting together, and the time until the last answer is printed; on a
// file system that answers each look-up after D, that is about D when they
// overlap and N × D when they are answered one at a time. The directories
// are opened before the clock starts.
//
//   overlap [--threads N] DIR...      (default 16 threads)
//
// For bench/slowfs: one directory and sixteen, on the mount point, with
// --delay-us 10000.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
  int threads = 16;
  int next = 1;
  if (next + 1 < argc && std::string_view(argv[next]) == "--threads") {
    threads = std::atoi(argv[next + 1]);
    next += 2;
  }
  if (next >= argc || threads < 1) {
    std::fprintf(stderr, "usage: overlap [--threads N] DIR...\n");
    return 2;
  }
  std::vector<int> dirs;
  for (int i = next; i < argc; ++i) {
    int dir = open(argv[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
      std::fprintf(stderr, "overlap: %s: %s\n", argv[i], std::strerror(errno));
      return 1;
    }
    dirs.push_back(dir);
  }
  // A name of its own for every thread and every call, so nothing cached
  // in the kernel can answer.
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  std::vector<int> missed(static_cast<std::size_t>(threads), 0);
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::string name = "overlap-missing-" + std::to_string(getpid()) + "-" + std::to_string(t);
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      struct stat st;
      int dir = dirs[static_cast<std::size_t>(t) % dirs.size()];
      missed[static_cast<std::size_t>(t)] =
          fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    });
  }
  while (ready.load() < threads) std::this_thread::yield();
  auto start = std::chrono::steady_clock::now();
  go.store(true);
  for (std::thread& worker : workers) worker.join();
  auto took = std::chrono::steady_clock::now() - start;
  double ms = std::chrono::duration<double, std::milli>(took).count();
  int misses = 0;
  for (int m : missed) misses += m;
  std::printf("threads=%d directories=%zu missed=%d ms=%.1f\n", threads, dirs.size(), misses, ms);
  for (int dir : dirs) close(dir);
  return misses == threads ? 0 : 1;
}
