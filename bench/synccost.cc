// synccost: what making bulletins durable costs.
//
//   synccost --dir D [--bulletins N] [--bytes B] [--rounds R]
//
// Replaces N bulletins of B bytes in directory D (created if missing), R
// rounds of each form, and prints one line per form: the form, N, the best
// and the median round in milliseconds. The forms:
//   nosync   write beside the old file, rename over it, no sync (what the
//            programs did before the bulletins were synced)
//   each     posixfiles, each bulletin committed (synced, renamed) as soon as
//            it is written
//   batch8   posixfiles, committed eight at a time, as writebulletins does
// The forms take turns within a round, every other round in reverse order,
// so drift of the machine falls on all alike.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files-posix.h"

namespace {

[[noreturn]] void usage() {
  std::fprintf(stderr, "usage: synccost --dir D [--bulletins N] [--bytes B] [--rounds R]\n");
  std::exit(2);
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "synccost: %s\n", what.c_str());
  std::exit(1);
}

void nosync(const std::string& dir, int bulletins, const std::string& bytes) {
  for (int k = 1; k <= bulletins; ++k) {
    std::string target = dir + "/dndat" + std::to_string(k);
    std::string temp = dir + "/.nosync.tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        close(fd) != 0 || rename(temp.c_str(), target.c_str()) != 0) {
      fail("nosync: " + target + ": " + std::strerror(errno));
    }
  }
}

void synced(const std::string& dir, int bulletins, const std::string& bytes, std::size_t batch) {
  posixfiles files;
  std::vector<int> waiting;
  std::string error;
  ownershiplost lost;
  auto commit = [&] {
    for (int handle : waiting) {
      if (!files.commitreplace(handle, error, lost)) fail("commit: " + error);
    }
    waiting.clear();
  };
  for (int k = 1; k <= bulletins; ++k) {
    int handle = files.beginreplace(dir + "/dndat" + std::to_string(k), error);
    if (handle < 0 || !files.writereplace(handle, bytes, error)) fail("replace: " + error);
    waiting.push_back(handle);
    if (waiting.size() >= batch) commit();
  }
  commit();
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  int bulletins = 3;
  std::size_t size = 1200;  // ten rows
  int rounds = 9;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) usage();
    std::string flag = argv[i];
    if (flag == "--dir") {
      dir = argv[i + 1];
    } else if (flag == "--bulletins") {
      bulletins = std::atoi(argv[i + 1]);
    } else if (flag == "--bytes") {
      size = static_cast<std::size_t>(std::atol(argv[i + 1]));
    } else if (flag == "--rounds") {
      rounds = std::atoi(argv[i + 1]);
    } else {
      usage();
    }
  }
  if (dir.empty() || bulletins < 1 || rounds < 1) usage();
  mkdir(dir.c_str(), 0755);
  std::string bytes(size, '\xDB');
  for (std::size_t i = 99; i < size; i += 100) {
    bytes[i - 1] = '\r';
    bytes[i] = '\n';
  }

  const char* forms[] = {"nosync", "each", "batch8"};
  std::vector<std::vector<double>> times(3);
  for (int round = 0; round <= rounds; ++round) {
    for (int f = 0; f < 3; ++f) {
      int form = round % 2 ? 2 - f : f;
      auto start = std::chrono::steady_clock::now();
      if (form == 0) nosync(dir, bulletins, bytes);
      if (form == 1) synced(dir, bulletins, bytes, 1);
      if (form == 2) synced(dir, bulletins, bytes, 8);
      auto stop = std::chrono::steady_clock::now();
      // Round 0 warms the caches and makes the old bulletins.
      if (round > 0) {
        times[static_cast<std::size_t>(form)].push_back(
            std::chrono::duration<double, std::milli>(stop - start).count());
      }
    }
  }
  for (int form = 0; form < 3; ++form) {
    std::vector<double>& t = times[static_cast<std::size_t>(form)];
    std::sort(t.begin(), t.end());
    std::printf("%s %d %.2f %.2f\n", forms[form], bulletins, t.front(), t[t.size() / 2]);
  }
  return 0;
}
