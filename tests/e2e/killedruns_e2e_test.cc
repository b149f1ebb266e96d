// Runs killed outright, where no signal can be caught (SIGKILL: the OOM
// killer, a service manager's stop timeout, timeout -s KILL), at a chosen
// system call of the built programs: strace injects the SIGKILL there. A
// killed run leaves its staged file beside any output, of the whole size,
// and the next run that writes in that directory removes it; a kill
// between copying a hard-linked bulletin's new bytes and cutting it to
// length leaves it torn, and the next run leaves both names whole.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files-posix.h"
#include "support/childrun.h"
#include "support/expectedrow.h"
#include "support/scratch.h"

namespace {

#ifdef DLBOARD_EMULATED
constexpr bool emulated = true;
#else
constexpr bool emulated = false;
#endif

// program run with args in dir, killed by SIGKILL as it makes its when-th
// call of the system calls whose names begin with call.
childresult killedat(const std::string& strace, const std::string& call, int when,
                     const std::string& program, const std::vector<std::string>& args,
                     const std::string& dir) {
  return runchild(strace,
                  injectedrun(call, "signal=SIGKILL:when=" + std::to_string(when), program, args),
                  dir, nullptr, 120);
}

std::vector<std::string> stagedfiles(const std::string& directory) {
  std::vector<std::string> found;
  for (const std::string& name : listing(directory))
    if (istempname(name)) found.push_back(name);
  return found;
}

void laybbs(const scratchdir& dir) {
  dir.mkdir("graph");
  dir.mkdir("out");
  dir.write("files/A.ZIP", std::string(3000, 'a'));
  dir.write("dlpath.lst", "files/\r\n");
  dir.write("download.txt", "(D),ANN," + todaylogdate() + ",1,A.ZIP\r\n");
  dir.write("dlboard.cfg", "10\r\ndownload.txt\r\ndlpath.lst\r\n0\r\n1\r\nR N B C P G F S\r\n");
  dir.write("logs/010625.log",
            "@  09:14a  Mon Jan 06 2025            Node   1\r\n"
            "++ (0012)  Joe Caller                 Logon 4711 - 1\r\n"
            "D- downloaded game pack.zip (1048576 bytes) from Main Uploads\r\n");
  dir.write("show.ans", "\x1b[1;33mhello\x1b[0m\r\n");
}

struct killedcase {
  const char* what;
  std::string program;
  std::vector<std::string> args;
  int renames;                     // the rename the kill comes at
  std::vector<std::string> again;  // the next run, writing in out/
  std::vector<std::string> kept;   // out/ afterwards
  const char* same;                // the output of the next run the staged file was
};

TEST(killedruns, aStagedFileLeftBesideAnyOutputGoesWithTheNextRunThatWritesThere) {
  if (emulated) GTEST_SKIP() << "strace would trace the emulator, not the program";
  const std::string strace = findstrace();
  if (strace.empty()) GTEST_SKIP() << "needs strace, and ptrace allowed, to kill a run";
  const killedcase cases[] = {
      {"boardlog --out", BOARDLOG_BIN, {"synchronet", "--out", "out/download.txt", "logs"}, 1,
       {"synchronet", "--out", "out/download.txt", "logs"}, {"download.txt"}, "download.txt"},
      {"dlboard --json", DLBOARD_BIN, {"--json", "out/top.json"}, 2, {"--json", "out/top.json"},
       {"top.json"}, "top.json"},
      {"boardview --html", BOARDVIEW_BIN, {"--html", "out/show.html", "show.ans"}, 1,
       {"--html", "out/other.html", "show.ans"}, {"other.html"}, "other.html"},
#ifdef BOARDVIEW_PICTURES
      {"boardview --png", BOARDVIEW_BIN, {"--png", "out/show.png", "show.ans"}, 1,
       {"--png", "out/other.png", "show.ans"}, {"other.png"}, "other.png"},
#endif
  };
  for (const killedcase& c : cases) {
    scratchdir dir;
    laybbs(dir);
    childresult killed = killedat(strace, "rename", c.renames, c.program, c.args, dir.root);
    EXPECT_EQ(killed.status, 128 + SIGKILL) << c.what << ": " << killed.err;
    std::vector<std::string> staged = stagedfiles(dir.path("out"));
    ASSERT_EQ(staged.size(), 1u) << c.what;
    EXPECT_EQ(listing(dir.path("out")), staged) << c.what;
    const std::string left = dir.read("out/" + staged[0]);
    childresult again = runchild(c.program, c.again, dir.root, nullptr, 120);
    EXPECT_EQ(again.status, 0) << c.what << ": " << again.err;
    EXPECT_EQ(listing(dir.path("out")), c.kept) << c.what;
    // What it left was the whole output, written and synced, short only of
    // its rename.
    EXPECT_TRUE(left == dir.read(std::string("out/") + c.same)) << c.what;
  }
}

// The kill comes after the new bytes are copied into the bulletin with two
// names and before it is cut to their length: it holds the new rows, then
// the old bulletin's tail, until the next run, which leaves both names the
// whole new bulletin and no staged file.
TEST(killedruns, aHardLinkedBulletinTornByAKillIsWholeAfterTheNextRun) {
  if (emulated) GTEST_SKIP() << "strace would trace the emulator, not the program";
  const std::string strace = findstrace();
  if (strace.empty()) GTEST_SKIP() << "needs strace, and ptrace allowed, to kill a run";
  scratchdir dir;
  laybbs(dir);
  std::string old = "the old bulletin, longer than the new one\r\n";
  old.append(400, '\xB0');
  dir.write("graph/dndat1", old);
  std::filesystem::create_hard_link(dir.path("graph/dndat1"), dir.path("out/dndat1"));
  const std::string bulletin =
      expectedrow({1, "ANN", 3000, 1, "100.00", 20, fullblock}, styletokens("R N B C P G F S"));
  childresult killed = killedat(strace, "ftruncate", 1, DLBOARD_BIN, {}, dir.root);
  EXPECT_EQ(killed.status, 128 + SIGKILL) << killed.err;
  const std::string torn = dir.read("graph/dndat1");
  EXPECT_TRUE(torn == bulletin + old.substr(bulletin.size())) << torn;
  EXPECT_TRUE(dir.read("out/dndat1") == torn);
  childresult again = runchild(DLBOARD_BIN, {}, dir.root, nullptr, 120);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(dir.read("graph/dndat1") == bulletin);
  EXPECT_TRUE(dir.read("out/dndat1") == bulletin);
  EXPECT_EQ(listing(dir.path("graph")), std::vector<std::string>{"dndat1"});
}

}  // namespace
