// Faults of the built program that only a real process shows: a graph
// directory on a disk that fills up, a file-size limit, a memory limit. Each
// gives its exact message and status, and no bulletin is left torn or
// changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/mount.h>
#include <sys/resource.h>
#endif

#include "platform/sanitized.h"
#include "support/childrun.h"
#include "support/scratch.h"

namespace {

// Each fault is made with what only a POSIX host has (a tmpfs mounted as a
// full disk, a file-size or memory limit set before the program starts);
// on Windows each case says so.
#ifndef _WIN32
// A tmpfs of 64 KiB mounted over a directory, unmounted at the end.
struct tinydisk {
  std::string path;
  bool mounted = false;
  explicit tinydisk(std::string where) : path(std::move(where)) {
    std::filesystem::create_directories(path);
    mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
  }
  ~tinydisk() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
};

// A BBS of 3000 users under dir, run by the built program: its bulletin of
// about 340 KB is far more than the room the cases below leave for it.
void makelongbbs(const scratchdir& dir) {
  dir.write("files/GAME.ZIP", std::string(1000, 'g'));
  dir.write("dlpath.txt", "files/\r\n");
  std::string d = todaylogdate();
  std::string log;
  for (int u = 0; u < 3000; ++u) log += "(D),USER" + std::to_string(u) + "," + d + ",1,GAME.ZIP\r\n";
  dir.write("log.txt", log);
  dir.write("dlboard.cfg", "4294967295\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n");
}

const std::string oldlong = "the old bulletin\r\n" + std::string(20000, '\xB0') + "\r\n";
#endif

TEST(faults, aFullDiskUnderGraphLeavesTheOldBulletinWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "a tmpfs of 64 KiB mounted over graph as a full disk";
#else
  scratchdir dir;
  tinydisk disk(dir.path("graph"));
  if (!disk.mounted) {
    GTEST_SKIP() << "cannot mount a 64 KiB tmpfs on " << disk.path
                 << " (needs root with CAP_SYS_ADMIN): the real full-disk case is not run";
  }
  dir.write("graph/dndat1", oldlong);
  dir.write("graph/filler", std::string(30000, 'f'));
  makelongbbs(dir);
  childresult run = runchild(DLBOARD_BIN, {}, dir.root, nullptr, 60);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.err, dir.rooted("Processing download.txt [3001 ]\nSorting users.\n"
                                "Writing bulletin(s).\n"
                                "Error writing bulletin file:: No space left on device\n"
                                "  \"<root>/graph/dndat1\": No space left on device\n"));
  EXPECT_EQ(dir.read("graph/dndat1"), oldlong);
  EXPECT_EQ(listing(dir.path("graph")), (std::vector<std::string>{"dndat1", "filler"}));
#endif
}

TEST(faults, aBulletinPastTheFileSizeLimitIsAWriteError) {
#ifdef _WIN32
  GTEST_SKIP() << "a file-size limit (ulimit -f), which Windows has not";
#else
  // ulimit -f: the write past the limit fails like any other instead of the
  // signal killing the run with its temporary file left behind.
  scratchdir dir;
  dir.write("graph/dndat1", oldlong);
  makelongbbs(dir);
  childresult run = runchild("/bin/sh", {"-c", "ulimit -f 100 && exec \"$0\"", DLBOARD_BIN},
                             dir.root, nullptr, 60);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.err, dir.rooted("Processing download.txt [3001 ]\nSorting users.\n"
                                "Writing bulletin(s).\n"
                                "Error writing bulletin file:: File too large\n"
                                "  \"<root>/graph/dndat1\": File too large\n"));
  EXPECT_EQ(dir.read("graph/dndat1"), oldlong);
  EXPECT_EQ(listing(dir.path("graph")), std::vector<std::string>{"dndat1"});
#endif
}

TEST(faults, aRunOutOfMemory) {
#ifdef _WIN32
  GTEST_SKIP() << "a memory limit set in the child before the program starts (setrlimit)";
#else
#ifdef DLBOARD_EMULATED
  GTEST_SKIP() << "an emulator needs address space of its own: a memory limit is not the program's";
#endif
  // ulimit -v: a log of more users than the memory allowed holds ends the
  // run with a message instead of an abort, and changes no bulletin.
  if (sanitizedbuild) GTEST_SKIP() << "the sanitizers' own memory does not fit under a memory limit";
  scratchdir dir;
  dir.write("graph/dndat1", oldlong);
  dir.write("files/GAME.ZIP", std::string(1000, 'g'));
  dir.write("dlpath.txt", "files/\r\n");
  const std::string d = todaylogdate();
  std::string log;
  for (int u = 0; u < 100000; ++u) {
    log += "(D),A USER NAME THAT TAKES ROOM " + std::to_string(u) + "," + d + ",1,GAME.ZIP\r\n";
  }
  dir.write("log.txt", log);
  dir.write("dlboard.cfg", "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n");
  startedchild child = startchild(DLBOARD_BIN, {}, dir.root, nullptr, [] {
    rlimit memory{16 << 20, 16 << 20};
    return setrlimit(RLIMIT_AS, &memory) == 0;
  });
  childresult run = waitchild(child, 60);
  EXPECT_EQ(run.status, 255);
  const std::string start = "Processing download.txt [";
  const std::string end = "\nOut of memory\n";
  EXPECT_TRUE(run.err.starts_with(start) && run.err.ends_with(end) &&
              run.err.find('\n') == run.err.size() - end.size())
      << run.err;
  EXPECT_EQ(dir.read("graph/dndat1"), oldlong);
  EXPECT_EQ(listing(dir.path("graph")), std::vector<std::string>{"dndat1"});
#endif
}

}  // namespace
