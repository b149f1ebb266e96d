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
#include "support/scratch.h"

namespace {

constexpr int runs = 10;
constexpr int users = 1000;
constexpr int bulletins = 8;

std::string username(int run, int u) {
  std::string digits = std::to_string(u);
  std::string name = "RUN";
  return name.append(std::to_string(run)).append(1, '-').append(4 - digits.size(), '0').append(digits);
}

// BBS number run, with users of its own, writing into graph: a link to
// the directory GRAPH all the BBSes share, or GRAPH itself for BBS 0 when
// shared is false.
void makebbs(const scratchdir& dir, int run, bool shared = true) {
  std::string bbs = "bbs" + std::to_string(run);
  dir.write(bbs + "/files/GAME.ZIP", std::string(1000, 'g'));
  dir.write(bbs + "/dlpath.txt", "files/\r\n");
  std::string log;
  const std::string d = todaylogdate();
  for (int u = 0; u < users; ++u) log += "(D)," + username(run, u) + "," + d + ",1,GAME.ZIP\r\n";
  dir.write(bbs + "/log.txt", log);
  std::string config = "4294967295\r\nlog.txt\r\ndlpath.txt\r\n0\r\n" + std::to_string(bulletins) +
                       "\r\n";
  for (int k = 0; k < bulletins; ++k) config += "R N B C P G F X\r\n";
  dir.write(bbs + "/dlboard.cfg", config);
  if (shared) {
    std::filesystem::create_symlink("../GRAPH", dir.path(bbs + "/graph"));
  } else {
    std::filesystem::rename(dir.path("GRAPH"), dir.path(bbs + "/graph"));
  }
}

// A bulletin of BBS run: every user holds a third of a per cent, no bar.
std::string bulletinof(int run) {
  std::string text;
  for (int u = 0; u < users; ++u) {
    std::string rank = std::to_string(u + 1);
    if (rank.size() < 3) rank.insert(0, 3 - rank.size(), ' ');
    const char end = u == 0 ? '\xB2' : u == 1 ? '\xB1' : '\xB0';
    std::string name = username(run, u);
    text.append(1, 'R').append(rank).append(". N").append(name).append(19 - name.size(), ' ');
    text.append(" @POS:21@F[B      1000F] @POS:32@F[C         1F] F[P 0.10F]@POS:60@G");
    text.append(1, end).append("\r\n");
  }
  return text;
}

const std::string rows = "Processing download.txt [1001 ]\nSorting users.\nWriting bulletin(s).\n";
const std::string waitedrows =
    "Processing download.txt [1001 ]\nSorting users.\n"
    "Waiting for another run to finish writing.\nWriting bulletin(s).\n";

TEST(lock, tenRunsAtOnceEachLeaveAWholeSet) {
#ifdef _WIN32
  GTEST_SKIP() << "needs BBSes whose graph directories are links to one directory: the Windows "
                  "lock is named for the directory's path, so links to it do not share it";
#endif
  scratchdir dir;
  dir.mkdir("GRAPH");
  for (int run = 0; run < runs; ++run) makebbs(dir, run);
  std::vector<std::string> expected;
  for (int run = 0; run < runs; ++run) expected.push_back(bulletinof(run));
  for (int round = 0; round < 5; ++round) {
    std::vector<startedchild> children;
    for (int run = 0; run < runs; ++run) {
      children.push_back(startchild(DLBOARD_BIN, {}, dir.path("bbs" + std::to_string(run))));
    }
    for (int run = 0; run < runs; ++run) {
      childresult result = waitchild(children[static_cast<std::size_t>(run)], 300);
      EXPECT_EQ(result.status, 0) << round << " " << run;
      EXPECT_TRUE(result.err == rows || result.err == waitedrows) << round << " " << run << "\n"
                                                                  << result.err;
    }
    // The set comes whole from one run: the one that wrote last.
    std::string first = dir.read("GRAPH/dndat1");
    int from = -1;
    for (int run = 0; run < runs; ++run) {
      if (first == expected[static_cast<std::size_t>(run)]) from = run;
    }
    ASSERT_GE(from, 0) << "round " << round << ": dndat1 is no run's bulletin";
    for (int k = 2; k <= bulletins; ++k) {
      EXPECT_EQ(dir.read("GRAPH/dndat" + std::to_string(k)) == first, true)
          << "round " << round << ": dndat" << k << " is not from the run that wrote dndat1 ("
          << from << ")";
    }
    EXPECT_EQ(listing(dir.path("GRAPH")).size(), static_cast<std::size_t>(bulletins));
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
  makebbs(dir, 0, false);
  const std::string graph = dir.path("bbs0/graph");
  heldlock other(graph);
  ASSERT_TRUE(other.held);
  startedchild child = startchild(DLBOARD_BIN, {}, dir.path("bbs0"));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string sofar;
  while ((sofar = childerrors(child)).find("Waiting") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(sofar, "Processing download.txt [1001 ]\nSorting users.\n"
                   "Waiting for another run to finish writing.\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Nothing is written while it waits.
  EXPECT_EQ(listing(graph), std::vector<std::string>{});
  other.letgo();
  childresult result = waitchild(child, 300);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, waitedrows);
  EXPECT_EQ(dir.read("bbs0/graph/dndat1") == bulletinof(0), true);
  EXPECT_EQ(listing(graph).size(), static_cast<std::size_t>(bulletins));
}

}  // namespace
