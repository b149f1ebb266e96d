// The writing lock where the usual way cannot be had, and a bulletin that
// another program holds a lease on, through the built dlboard: a run on a
// graph directory it may write and search but not read (mode 0333) locks
// through a lock file in it and waits its turn like any run; where no way
// works it says so; a run that meets a read lease waits for it to be given
// back instead of failing.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/childrun.h"
#include "support/lockbbs.h"
#include "support/scratch.h"

namespace {

constexpr uid_t nobody = 65534;
constexpr int users = 300;
// Every BBS has its users, four bulletins, and no bar: a third of a per cent each.
constexpr lockbbs shape{users, 4, "0.33"};

const std::string rows = lockrows(shape);
const std::string waitedrows = lockwaitedrows(shape);

bool becomenobody() {
  return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

// The tree handed to nobody, every directory open to it, and GRAPH made
// writable and searchable but not readable. The graph links stay root's,
// so that both users' runs follow them.
void givetonobody(const scratchdir& dir) {
  ASSERT_EQ(chmod(dir.root.c_str(), 0755), 0);
  ASSERT_EQ(lchown(dir.root.c_str(), nobody, nobody), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.root)) {
    if (entry.is_symlink()) continue;
    ASSERT_EQ(lchown(entry.path().c_str(), nobody, nobody), 0) << entry.path();
  }
  ASSERT_EQ(chmod(dir.path("GRAPH").c_str(), 0333), 0);
}

// Whether a child process can become nobody here.
bool cannobody() {
  startedchild child = startchild("/bin/true", {}, "/", nullptr, becomenobody);
  return waitchild(child, 30).status == 0;
}

startedchild startrun(const scratchdir& dir, int run, bool asnobody) {
  const std::string at = dir.path("bbs" + std::to_string(run));
  return asnobody ? startchild(DLBOARD_BIN, {}, at, nullptr, becomenobody)
                  : startchild(DLBOARD_BIN, {}, at);
}

struct heldcase {
  const char* what;
  bool asnobody;  // the run is nobody's, on the 0333 directory; else root's
};

// Another run holds the lock file: a run on a directory it may not read
// waits for it, and so does a run that locks the directory itself.
TEST(lockways, aRunWaitsForTheLockFileAndSaysSo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the BBS to another user";
  if (!cannobody()) GTEST_SKIP() << "cannot run a child process as the user nobody";
  const heldcase cases[] = {
      {"nobody's run on a directory it may not read", true},
      {"root's run, which may read the directory", false},
  };
  for (const heldcase& c : cases) {
    scratchdir dir;
    dir.mkdir("GRAPH");
    makelockbbs(dir, shape, 0);
    dir.write("GRAPH/.bulletins.lock", "");
    givetonobody(dir);
    int held = open(dir.path("GRAPH/.bulletins.lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    startedchild child = startrun(dir, 0, c.asnobody);
    EXPECT_EQ(waitforerrors(child, "Waiting"),
              "Processing download.txt [301  ]\nSorting users.\n"
              "Waiting for another run to finish writing.\n")
        << c.what;
    usleep(100000);
    // Nothing is written while it waits.
    EXPECT_EQ(listing(dir.path("GRAPH")), std::vector<std::string>{".bulletins.lock"}) << c.what;
    close(held);
    childresult result = waitchild(child, 300);
    EXPECT_EQ(result.status, 0) << c.what;
    EXPECT_EQ(result.err, waitedrows) << c.what;
    EXPECT_TRUE(dir.read("GRAPH/dndat1") == lockbulletin(shape, 0)) << c.what;
    EXPECT_EQ(listing(dir.path("GRAPH")).size(), 5u) << c.what;
  }
}

// Runs of nobody that overlap on a directory they may not read each wait
// their turn: every set of bulletins comes whole from one run.
TEST(lockways, overlappingRunsOnADirectoryTheyMayNotReadLeaveWholeSets) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the BBS to another user";
  if (!cannobody()) GTEST_SKIP() << "cannot run a child process as the user nobody";
  constexpr int runs = 4;
  scratchdir dir;
  dir.mkdir("GRAPH");
  for (int run = 0; run < runs; ++run) makelockbbs(dir, shape, run);
  givetonobody(dir);
  for (int round = 0; round < 4; ++round) {
    std::vector<startedchild> children;
    for (int run = 0; run < runs; ++run) children.push_back(startrun(dir, run, true));
    // Four bulletins and the lock file.
    ASSERT_NO_FATAL_FAILURE(checkround(children, dir, shape, round, 5));
  }
}

// The first time the lock is taken on a directory nobody, its BBS user,
// may write and search but not read, and no lock file is there yet: root's
// run locks the directory; nobody's run cannot, and makes the lock file and
// locks it. Unless root's run makes and locks that file too, both write at
// once, and a set of bulletins is half one run's and half the other's, both
// runs exiting 0. Root's run is held (by strace) between its first and its
// second bulletin while nobody's run comes; nobody's must wait its turn.
TEST(lockways, aRootRunAndTheBbsUsersRunTakeTurnsWhenTheLockFileIsNew) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the BBS to another user";
  if (!cannobody()) GTEST_SKIP() << "cannot run a child process as the user nobody";
#ifdef DLBOARD_EMULATED
  GTEST_SKIP() << "strace would trace the emulator, not the program";
#endif
  const std::string strace = findstrace();
  if (strace.empty()) GTEST_SKIP() << "needs strace, and ptrace allowed, to hold a run";
  scratchdir dir;
  dir.mkdir("GRAPH");
  makelockbbs(dir, shape, 0);
  makelockbbs(dir, shape, 1);
  // The bulletins are nobody's, as root's run keeps them.
  for (int k = 1; k <= shape.bulletins; ++k)
    dir.write(std::string("GRAPH/dndat").append(std::to_string(k)), "the old bulletin\r\n");
  givetonobody(dir);
  // Each bulletin is synced before it is renamed: the second sync waits
  // five seconds, with the first bulletin in place and the lock held.
  std::vector<startedchild> children;
  children.push_back(startchild(
      strace, injectedrun("fsync", "delay_enter=5000000:when=2", DLBOARD_BIN, {}),
      dir.path("bbs0")));
  const std::string first = lockbulletin(shape, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (dir.read("GRAPH/dndat1") != first && std::chrono::steady_clock::now() < deadline)
    usleep(1000);
  ASSERT_TRUE(dir.read("GRAPH/dndat1") == first) << "root's run never wrote its first bulletin";
  children.push_back(startrun(dir, 1, true));
  EXPECT_EQ(waitforerrors(children[1], "Waiting"),
            "Processing download.txt [301  ]\nSorting users.\n"
            "Waiting for another run to finish writing.\n");
  // Four bulletins and the lock file, the set whole from nobody's run,
  // which came last.
  ASSERT_NO_FATAL_FAILURE(checkround(children, dir, shape, 0, 5));
  EXPECT_TRUE(dir.read("GRAPH/dndat4") == lockbulletin(shape, 1));
}

struct nowaycase {
  const char* what;
  std::function<void(const scratchdir&)> lockfile;  // what stands at the lock file's name
};

// Where no way of locking works the run still writes, and says on a
// warning row that it did so without the lock.
TEST(lockways, aRunThatCanTakeNoLockSaysSo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the BBS to another user";
  if (!cannobody()) GTEST_SKIP() << "cannot run a child process as the user nobody";
  const nowaycase cases[] = {
      {"a lock file of root's that nobody may not open",
       [](const scratchdir& dir) {
         dir.write("GRAPH/.bulletins.lock", "");
         ASSERT_EQ(chmod(dir.path("GRAPH/.bulletins.lock").c_str(), 0600), 0);
       }},
      {"a FIFO at the lock file's name",
       [](const scratchdir& dir) {
         ASSERT_EQ(mkfifo(dir.path("GRAPH/.bulletins.lock").c_str(), 0666), 0);
       }},
  };
  for (const nowaycase& c : cases) {
    scratchdir dir;
    dir.mkdir("GRAPH");
    makelockbbs(dir, shape, 0);
    givetonobody(dir);
    c.lockfile(dir);
    startedchild child = startrun(dir, 0, true);
    childresult result = waitchild(child, 60);
    EXPECT_FALSE(result.timedout) << c.what;
    EXPECT_EQ(result.status, 0) << c.what;
    EXPECT_EQ(result.err, "Processing download.txt [301  ]\nSorting users.\n"
                          "Warning: writing lock not taken: \"" + dir.path("bbs0") + "/graph/\"\n"
                          "Writing bulletin(s).\n")
        << c.what;
    EXPECT_TRUE(dir.read("GRAPH/dndat1") == lockbulletin(shape, 0)) << c.what;
  }
}

std::atomic<int> leasebreaks{0};
extern "C" void onleasebreak(int) { leasebreaks.fetch_add(1); }

// A read lease on a bulletin (as an NFS server's delegation or Samba's
// oplocks hold one): the run's open waits for the lease to be given back,
// then the bulletin is written; the run does not fail on it.
TEST(lockways, aRunWaitsForALeaseOnABulletinToBeGivenBack) {
  if (geteuid() != 0) GTEST_SKIP() << "a lease on a file needs its owner or root";
  scratchdir dir;
  dir.mkdir("GRAPH");
  makelockbbs(dir, shape, 0);
  const std::string old = "the old bulletin\r\n";
  dir.write("GRAPH/dndat1", old);
  struct sigaction action {}, before {};
  action.sa_handler = onleasebreak;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGIO, &action, &before), 0);
  leasebreaks = 0;
  int leased = open(dir.path("GRAPH/dndat1").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(leased, 0);
  if (fcntl(leased, F_SETLEASE, F_RDLCK) != 0) {
    int code = errno;
    close(leased);
    sigaction(SIGIO, &before, nullptr);
    GTEST_SKIP() << "this file system gives no leases: " << std::strerror(code);
  }
  startedchild child = startrun(dir, 0, false);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (leasebreaks == 0 && std::chrono::steady_clock::now() < deadline) usleep(1000);
  EXPECT_GT(leasebreaks.load(), 0) << "the run never asked for the lease back";
  usleep(200000);
  // The run waits: it has said nothing more and written nothing yet.
  EXPECT_EQ(childerrors(child), rows);
  EXPECT_EQ(dir.read("GRAPH/dndat1"), old);
  EXPECT_EQ(fcntl(leased, F_SETLEASE, F_UNLCK), 0);
  close(leased);
  childresult result = waitchild(child, 300);
  sigaction(SIGIO, &before, nullptr);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, rows);
  EXPECT_TRUE(dir.read("GRAPH/dndat1") == lockbulletin(shape, 0));
  EXPECT_EQ(listing(dir.path("GRAPH")).size(), 4u);
}

}  // namespace
