// A run started without its standard handles, or whose console reader has
// gone away, still writes its bulletins, and nothing else lands in them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

#ifdef _WIN32
// Starts dlboard in dir with no console (as a scheduled task runs it) and
// the standard handles set up as asked: none at all, no standard error, or
// a standard error that is a pipe whose reading end is already closed.
int runwith(const scratchdir& dir, handles setup) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE none = nullptr;
  HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &inherit, OPEN_EXISTING, 0, nullptr);
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  if (null == INVALID_HANDLE_VALUE) return -1;
  if (setup == handles::errbrokenpipe) {
    if (!CreatePipe(&reader, &writer, &inherit, 0)) return -1;
    CloseHandle(reader);  // nobody will ever read the rows
  }
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = setup == handles::allclosed ? none : null;
  start.hStdOutput = setup == handles::allclosed ? none : null;
  start.hStdError = setup == handles::errbrokenpipe ? writer : none;
  std::string line = "\"" DLBOARD_BIN "\"";
  PROCESS_INFORMATION process{};
  bool started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                                nullptr, dir.root.c_str(), &start, &process) != 0;
  CloseHandle(null);
  if (writer) CloseHandle(writer);
  if (!started) return -1;
  CloseHandle(process.hThread);
  DWORD code = 0;
  bool waited = WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0 &&
                GetExitCodeProcess(process.hProcess, &code);
  if (!waited) TerminateProcess(process.hProcess, 137);
  CloseHandle(process.hProcess);
  return waited ? static_cast<int>(code) : -1;
}
#else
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
#endif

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

// In a chroot or container without /dev/null, a run started with stdin
// closed cannot fill its place: it says why on stderr and writes nothing.
TEST(standardhandles, noDevNullToFillAClosedHandleIsReported) {
#ifdef _WIN32
  GTEST_SKIP() << "an empty /dev in a mount namespace of its own; Windows' NUL device is always "
                  "there";
#else
  scratchdir dir;
  makebbs(dir);
  std::string errpath = dir.path("../err." + std::to_string(getpid()));
  pid_t pid = fork();
  if (pid == 0) {
    // A /dev of its own, empty: a tmpfs over /dev in a mount namespace.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/dev", "tmpfs", 0, "size=16k") != 0) {
      _exit(124);
    }
    int err = open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || chdir(dir.root.c_str()) != 0) _exit(125);
    dup2(err, 2);
    close(err);
    close(0);
    setsid();
    unsetenv("TERM");
    execl(DLBOARD_BIN, DLBOARD_BIN, static_cast<char*>(nullptr));
    _exit(126);
  }
  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(wstatus));
  if (WEXITSTATUS(wstatus) == 124) {
    GTEST_SKIP() << "cannot mount an empty /dev in a mount namespace (needs CAP_SYS_ADMIN)";
  }
  std::ifstream in(errpath, std::ios::binary);
  std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unlink(errpath.c_str());
  EXPECT_EQ(WEXITSTATUS(wstatus), 255);
  EXPECT_EQ(errors, "Error opening /dev/null:: No such file or directory\n");
  EXPECT_FALSE(dir.exists("graph/dndat1"));
#endif
}

}  // namespace
