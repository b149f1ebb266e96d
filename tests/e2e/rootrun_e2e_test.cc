// What a run as root refuses in a BBS directory where another user may
// write, through the built dlboard: graph as that user's symbolic link (it would
// send root's bulletins into a directory of their choosing), and a FIFO of
// theirs under a bulletin's name with a reader that never reads (it would
// hold root's run, and every run after it, for ever). Each is refused with
// the message, the row naming what was refused and exit 255; nothing is
// written and nothing waited for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/childrun.h"
#include "support/expectedrow.h"
#include "support/scratch.h"

namespace {

// A user that is neither root nor anyone the test runs as.
constexpr uid_t stranger = 4242;

const std::string progress = "Processing download.txt [2    ]\nSorting users.\nWriting bulletin(s).\n";

// The BBS each case starts from, the stranger's: ANN downloaded GAME.ZIP
// (1000 bytes) today; graph is missing, each case makes it.
void makebbs(const scratchdir& dir) {
  dir.write("files/GAME.ZIP", std::string(1000, 'g'));
  dir.write("dlpath.txt", "files/\r\n");
  dir.write("dlboard.cfg", "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n");
  dir.write("log.txt", "(D),ANN," + todaylogdate() + ",1,GAME.ZIP\r\n");
  dir.mkdir("elsewhere");
}

void makelink(const scratchdir& dir, const std::string& text, const std::string& at, uid_t owner) {
  std::filesystem::create_symlink(text, dir.path(at));
  ASSERT_EQ(lchown(dir.path(at).c_str(), owner, owner), 0) << at;
}

struct rootcase {
  const char* what;
  std::function<void(const scratchdir&)> change;
  int status;
  std::string err;  // "<root>" stands for the BBS directory
  std::string elsewhere;  // what elsewhere/dndat1 holds afterwards
};

TEST(rootrun, refusesWhatAnotherUserPlantedInTheBbsDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a run as root and files of another user";
  const std::string annrow =
      expectedrow({1, "ANN", 1000, 1, "100.00", 20, fullblock}, styletokens("R N B C P G F X"));
  const rootcase cases[] = {
      {"graph is root's own link: followed",
       [](const scratchdir& dir) { makelink(dir, "elsewhere", "graph", 0); }, 0, progress, annrow},
      {"graph is another user's link: refused, naming graph",
       [](const scratchdir& dir) { makelink(dir, "elsewhere", "graph", stranger); }, 255,
       progress + "Error opening bulletin file:: Permission denied\n"
                  "  \"<root>/graph/\": Permission denied\n",
       "<missing>"},
      {"graph is root's link to another user's link",
       [](const scratchdir& dir) {
         makelink(dir, "elsewhere", "theirs", stranger);
         makelink(dir, "theirs", "graph", 0);
       },
       255,
       progress + "Error opening bulletin file:: Permission denied\n"
                  "  \"<root>/graph/\": Permission denied\n",
       "<missing>"},
  };
  for (const rootcase& c : cases) {
    scratchdir dir;
    makebbs(dir);
    c.change(dir);
    childresult run = runchild(DLBOARD_BIN, {}, dir.root, nullptr, 60);
    EXPECT_FALSE(run.timedout) << c.what;
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.err, dir.rooted(c.err)) << c.what;
    EXPECT_EQ(dir.read("elsewhere/dndat1"), c.elsewhere) << c.what;
    EXPECT_EQ(listing(dir.path("elsewhere")).size(), c.elsewhere == "<missing>" ? 0u : 1u) << c.what;
  }
}

// Another user's FIFO under the bulletin's name, a reader holding it open
// and never reading: the root run refuses it at once, and the next run
// does too, never waiting behind the first.
TEST(rootrun, anotherUsersFifoWithAReaderThatNeverReadsIsRefusedAtOnce) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a run as root and files of another user";
  scratchdir dir;
  makebbs(dir);
  dir.mkdir("graph");
  ASSERT_EQ(chmod(dir.path("graph").c_str(), 0777), 0);
  ASSERT_EQ(mkfifo(dir.path("graph/dndat1").c_str(), 0666), 0);
  ASSERT_EQ(lchown(dir.path("graph/dndat1").c_str(), stranger, stranger), 0);
  int reader = open(dir.path("graph/dndat1").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  for (int run = 1; run <= 2; ++run) {
    childresult result = runchild(DLBOARD_BIN, {}, dir.root, nullptr, 60);
    EXPECT_FALSE(result.timedout) << run;
    EXPECT_EQ(result.status, 255) << run;
    EXPECT_EQ(result.err, dir.rooted(progress + "Error opening bulletin file:: Not a regular file\n"
                                                "  \"<root>/graph/dndat1\": Not a regular file\n"))
        << run;
  }
  char got[16];
  EXPECT_EQ(read(reader, got, sizeof got), 0);  // nothing was written into it
  close(reader);
  EXPECT_EQ(listing(dir.path("graph")), std::vector<std::string>{"dndat1"});
}

}  // namespace
