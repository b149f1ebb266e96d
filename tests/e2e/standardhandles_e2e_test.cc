// A run started without its standard handles, or whose console reader has
// gone away, still writes its bulletins, and nothing else lands in them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/scratch.h"

namespace {

void makebbs(const scratchdir& dir) {
  dir.mkdir("graph");
  dir.write("files/GAME.ZIP", std::string(500, 'g'));
  dir.write("dlpath.txt", "files/\r\n");
  dir.write("dlboard.cfg", "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n");
  dir.write("log.txt", "(D),ANN," + todaylogdate() + ",1,GAME.ZIP\r\n");
}

const std::string bulletin =
    "R  1. NANN                 @POS:21@F[B       500F] @POS:32@F[C         1F] F[P100.00F]"
    "@POS:60@G" + std::string(20, '\xDB') + "G\xDB\r\n";

// How the child's handles 0, 1 and 2 are set up before dlboard starts.
enum class handles { allclosed, errclosed, errbrokenpipe };

int runwith(const scratchdir& dir, handles setup) {
  int pipeends[2] = {-1, -1};
  if (setup == handles::errbrokenpipe && pipe(pipeends) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.root.c_str()) != 0) _exit(125);
    setsid();  // no terminal: the rows go to handle 2
    unsetenv("TERM");
    switch (setup) {
      case handles::allclosed:
        close(0);
        close(1);
        close(2);
        break;
      case handles::errclosed:
        close(2);
        break;
      case handles::errbrokenpipe:
        close(pipeends[0]);  // nobody will ever read the rows
        dup2(pipeends[1], 2);
        close(pipeends[1]);
        break;
    }
    execl(DLBOARD_BIN, DLBOARD_BIN, static_cast<char*>(nullptr));
    _exit(126);
  }
  if (pipeends[0] >= 0) {
    close(pipeends[0]);
    close(pipeends[1]);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(standardhandles, missingOrBrokenHandlesChangeNoBulletin) {
  const struct {
    const char* what;
    handles setup;
  } cases[] = {
      {"all three closed", handles::allclosed},
      {"stderr closed", handles::errclosed},
      {"stderr a pipe nobody reads", handles::errbrokenpipe},
  };
  for (const auto& c : cases) {
    scratchdir dir;
    makebbs(dir);
    EXPECT_EQ(runwith(dir, c.setup), 0) << c.what;
    EXPECT_EQ(dir.read("graph/dndat1"), bulletin) << c.what;
    EXPECT_EQ(dir.read("log.txt").find("Processing"), std::string::npos) << c.what;
  }
}

}  // namespace
