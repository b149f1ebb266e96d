// One run at a time writes a BBS's bulletins: runs that overlap never mix
// their bulletins, and a run that has to wait says so on its console.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <sys/file.h>
#include <unistd.h>
#endif

#include "platform/hostfiles.h"
#include "support/childrun.h"
#include "support/lockbbs.h"
#include "support/scratch.h"

namespace {

constexpr int runs = 10;
constexpr int users = 1000;
constexpr int bulletins = 8;
// A tenth of a per cent each, no bar.
constexpr lockbbs shape{users, bulletins, "0.10"};

const std::string waitedrows = lockwaitedrows(shape);

TEST(lock, tenRunsAtOnceEachLeaveAWholeSet) {
#ifdef _WIN32
  GTEST_SKIP() << "needs BBSes whose graph directories are links to one directory: the Windows "
                  "lock is named for the directory's path, so links to it do not share it";
#endif
  scratchdir dir;
  dir.mkdir("GRAPH");
  for (int run = 0; run < runs; ++run) makelockbbs(dir, shape, run);
  for (int round = 0; round < 5; ++round) {
    std::vector<startedchild> children;
    for (int run = 0; run < runs; ++run) {
      children.push_back(startchild(DLBOARD_BIN, {}, dir.path("bbs" + std::to_string(run))));
    }
    ASSERT_NO_FATAL_FAILURE(checkround(children, dir, shape, round, bulletins));
  }
}

// Another run holds the lock of the bulletins' directory: the flock() of a
// POSIX run, the named mutex of a Windows one.
struct heldlock {
  explicit heldlock(const std::string& directory) {
#ifdef _WIN32
    lock = holdwritinglock(files, directory, false);
    held = lock.held();
#else
    fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    held = fd >= 0 && flock(fd, LOCK_EX) == 0;
#endif
  }
  ~heldlock() { letgo(); }
  void letgo() {
#ifdef _WIN32
    lock.reset();
#else
    if (fd >= 0) close(fd);
    fd = -1;
#endif
  }
  bool held = false;
#ifdef _WIN32
  hostfiles files;
  lockhandle lock;
#else
  int fd = -1;
#endif
};

TEST(lock, aRunWaitsForTheLockAndSaysSo) {
  scratchdir dir;
  dir.mkdir("GRAPH");
  makelockbbs(dir, shape, 0, false);
  const std::string graph = dir.path("bbs0/graph");
  heldlock other(graph);
  ASSERT_TRUE(other.held);
  startedchild child = startchild(DLBOARD_BIN, {}, dir.path("bbs0"));
  EXPECT_EQ(waitforerrors(child, "Waiting"),
            "Processing download.txt [1001 ]\nSorting users.\n"
            "Waiting for another run to finish writing.\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Nothing is written while it waits.
  EXPECT_EQ(listing(graph), std::vector<std::string>{});
  other.letgo();
  childresult result = waitchild(child, 300);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, waitedrows);
  EXPECT_EQ(dir.read("bbs0/graph/dndat1") == lockbulletin(shape, 0), true);
  EXPECT_EQ(listing(graph).size(), static_cast<std::size_t>(bulletins));
}

}  // namespace
