// Where a run's files are: taken from the directory the run starts in
// whatever its path (longer than the system opens whole, below a directory
// the user may not search), and a bulletin follows only links that the
// running user or root made.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "support/childrun.h"
#include "support/scratch.h"

namespace {

// Every case needs what only a POSIX host has; on Windows each says so.
#ifndef _WIN32
constexpr uid_t nobody = 65534;
constexpr uid_t stranger = 4242;

const std::string config = "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n";
const std::string rows = "Processing download.txt [2    ]\nSorting users.\nWriting bulletin(s).\n";
const std::string bulletin =
    "R  1. NANN                 @POS:21@F[B      1000F] @POS:32@F[C         1F] F[P100.00F]"
    "@POS:60@G" + std::string(20, '\xDB') + "G\xDB\r\n";

// The BBS's files by names relative to where the process stands.
void writehere(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void makebbshere() {
  mkdir("graph", 0755);
  mkdir("files", 0755);
  writehere("files/GAME.ZIP", std::string(1000, 'g'));
  writehere("dlpath.txt", "files/\r\n");
  writehere("dlboard.cfg", config);
  writehere("log.txt", "(D),ANN," + todaylogdate() + ",1,GAME.ZIP\r\n");
}

void makebbs(const scratchdir& dir, const std::string& at) {
  dir.mkdir(at + "/graph");
  dir.write(at + "/files/GAME.ZIP", std::string(1000, 'g'));
  dir.write(at + "/dlpath.txt", "files/\r\n");
  dir.write(at + "/dlboard.cfg", config);
  dir.write(at + "/log.txt", "(D),ANN," + todaylogdate() + ",1,GAME.ZIP\r\n");
}

std::string readhere(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool becomenobody() {
  return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

void giveall(const std::string& root, uid_t uid) {
  ASSERT_EQ(lchown(root.c_str(), uid, uid), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    ASSERT_EQ(lchown(entry.path().c_str(), uid, uid), 0) << entry.path();
  }
}
#endif

TEST(paths, aBbsDirectoryWhosePathIsLongerThanTheSystemOpensWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows starts no process in a directory whose path is longer than MAX_PATH";
#else
  scratchdir dir;
  int home = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(home, 0);
  ASSERT_EQ(chdir(dir.root.c_str()), 0);
  // Down by relative names, 200 bytes at a time, past 4,100 bytes.
  const std::string step(200, 'd');
  int depth = 0;
  std::string here = dir.root;
  while (here.size() < 4100) {
    ASSERT_EQ(mkdir(step.c_str(), 0755), 0);
    ASSERT_EQ(chdir(step.c_str()), 0);
    here.append(1, '/').append(step);
    ++depth;
  }
  makebbshere();
  childresult run = runchild(DLBOARD_BIN, {}, ".", nullptr, 60);
  std::string written = readhere("graph/dndat1");
  std::vector<std::string> graph = listing("graph");
  // Back up, removing the tree on the way: whole paths are too long for it.
  for (const char* name : {"graph/dndat1", "files/GAME.ZIP", "dlpath.txt", "dlboard.cfg", "log.txt"}) {
    unlink(name);
  }
  rmdir("graph");
  rmdir("files");
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(chdir(".."), 0);
    rmdir(step.c_str());
  }
  ASSERT_EQ(fchdir(home), 0);
  close(home);
  EXPECT_GT(here.size(), 4096u);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, rows);
  EXPECT_EQ(written, bulletin);
  EXPECT_EQ(graph, std::vector<std::string>{"dndat1"});
#endif
}

TEST(paths, aBbsDirectoryBelowADirectoryTheUserMayNotSearch) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a directory shut by its permission bits, or a run as another user, "
                  "set up in the child before exec";
#else
  const bool root = geteuid() == 0;
  scratchdir dir;
  makebbs(dir, "closed/bbs");
  ASSERT_EQ(chmod(dir.root.c_str(), 0755), 0);
  const std::string closed = dir.path("closed");
  if (root) {
    giveall(dir.path("closed/bbs"), nobody);
    ASSERT_EQ(chmod(closed.c_str(), 0700), 0);  // root's, shut to nobody
  }
  // The run is started in the directory and only then may no longer pass
  // through closed/ by name: as nobody (root passes anywhere), or with
  // closed/ shut by its owner once the run stands inside.
  auto shut = [&] { return root ? becomenobody() : chmod(closed.c_str(), 0600) == 0; };
  startedchild child = startchild(DLBOARD_BIN, {}, dir.path("closed/bbs"), nullptr, shut);
  // Open again once the run has ended, so its rows can be read.
  siginfo_t ended{};
  waitid(P_PID, static_cast<id_t>(child.pid), &ended, WEXITED | WNOWAIT);
  chmod(closed.c_str(), 0700);
  childresult run = waitchild(child, 60);
  if (run.status == 125) GTEST_SKIP() << "cannot start the run with closed/ shut to it";
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, rows);
  EXPECT_EQ(dir.read("closed/bbs/graph/dndat1"), bulletin);
  EXPECT_EQ(listing(dir.path("closed/bbs/graph")), std::vector<std::string>{"dndat1"});
#endif
}

#ifndef _WIN32
struct plantedcase {
  const char* what;
  bool asnobody;   // the run as nobody, else as root
  uid_t linkowner;
  bool refused;
};
#endif

// Whoever may write graph/ plants a link there to a file of the system (a
// shell start-up file, say): a run as root must not write through it.
TEST(paths, aLinkPlantedByAnotherUserIsRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "needs links owned by other users (lchown as root): a Windows link is made "
                  "only with a privilege, and owners do not decide whether it is followed";
#else
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make links owned by other users";
  const plantedcase cases[] = {
      {"as root, nobody's link", false, nobody, true},
      {"as root, root's own link", false, 0, false},
      {"as nobody, another user's link", true, stranger, true},
      {"as nobody, nobody's own link", true, nobody, false},
      {"as nobody, root's link", true, 0, false},
  };
  for (const plantedcase& c : cases) {
    scratchdir dir;
    makebbs(dir, "bbs");
    const std::string profile = "PS1='$ '\n";
    dir.write("home/.profile", profile);
    if (c.asnobody) giveall(dir.root, nobody);
    ASSERT_EQ(chmod(dir.root.c_str(), 0755), 0);
    std::filesystem::create_symlink(dir.path("home/.profile"), dir.path("bbs/graph/dndat1"));
    ASSERT_EQ(lchown(dir.path("bbs/graph/dndat1").c_str(), c.linkowner, c.linkowner), 0);
    startedchild child = startchild(DLBOARD_BIN, {}, dir.path("bbs"), nullptr,
                                    c.asnobody ? std::function<bool()>(becomenobody) : nullptr);
    childresult run = waitchild(child, 60);
    if (run.status == 125) GTEST_SKIP() << "cannot run a child process as the user nobody";
    if (c.refused) {
      EXPECT_EQ(run.status, 255) << c.what;
      EXPECT_EQ(run.err, rows + "Error opening bulletin file:: Permission denied\n  \"" +
                             dir.path("bbs/graph/dndat1") + "\": Permission denied\n")
          << c.what;
      EXPECT_EQ(dir.read("home/.profile"), profile) << c.what;
    } else {
      EXPECT_EQ(run.status, 0) << c.what;
      EXPECT_EQ(run.err, rows) << c.what;
      EXPECT_EQ(dir.read("home/.profile"), bulletin) << c.what;
    }
    EXPECT_EQ(listing(dir.path("home")), std::vector<std::string>{".profile"}) << c.what;
    EXPECT_EQ(listing(dir.path("bbs/graph")), std::vector<std::string>{"dndat1"}) << c.what;
  }
#endif
}

}  // namespace
