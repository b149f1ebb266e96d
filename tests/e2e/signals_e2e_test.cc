// A signal that ends a run while it writes its bulletins leaves no
// temporary file and no torn bulletin, and the run ends with the signal's
// own status; on a terminal, the modes the cursor query changed and the
// colour are restored. A run killed outright (SIGKILL) leaves its temporary
// file, and the next run removes it; so does one that Windows ends
// outright (TerminateProcess).
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

#include "platform/hostfiles.h"
#include "support/childrun.h"
#include "support/scratch.h"

namespace {

constexpr int users = 2000;
constexpr int bulletins = 300;

std::string username(int u) {
  std::string digits = std::to_string(u);
  std::string name(1, 'U');
  return name.append(4 - digits.size(), '0').append(digits);
}

// A BBS whose writing phase lasts a while: 300 bulletins of 2000 users,
// each with one download of the same 1000-byte file.
void makebigbbs(const scratchdir& dir) {
  dir.mkdir("graph");
  dir.write("files/GAME.ZIP", std::string(1000, 'g'));
  dir.write("dlpath.txt", "files/\r\n");
  std::string log;
  const std::string d = todaylogdate();
  for (int u = 0; u < users; ++u) log += "(D)," + username(u) + "," + d + ",1,GAME.ZIP\r\n";
  dir.write("log.txt", log);
  std::string config = "4294967295\r\nlog.txt\r\ndlpath.txt\r\n0\r\n" + std::to_string(bulletins) +
                       "\r\n";
  for (int k = 0; k < bulletins; ++k) config += "R N B C P G F X\r\n";
  dir.write("dlboard.cfg", config);
}

// Every bulletin of that BBS: each user holds 0.05 % and a bar of 0, so the
// end character runs 0xB2, 0xB1, then 0xB0 on, in every bulletin alike.
std::string bigbulletin() {
  std::string text;
  for (int u = 0; u < users; ++u) {
    std::string rank = std::to_string(u + 1);
    rank.insert(0, rank.size() < 3 ? 3 - rank.size() : 0, ' ');
    const char end = u == 0 ? '\xB2' : u == 1 ? '\xB1' : '\xB0';
    text.append(1, 'R').append(rank).append(". N").append(username(u)).append(14, ' ');
    text.append(" @POS:21@F[B      1000F] @POS:32@F[C         1F] F[P 0.05F]@POS:60@G");
    text.append(1, end).append("\r\n");
  }
  return text;
}

std::vector<std::string> temporaryfiles(const scratchdir& dir) {
  std::vector<std::string> found;
  for (const std::string& name : listing(dir.path("graph"))) {
#ifdef _WIN32
    if (istempbulletin(std::wstring(name.begin(), name.end()))) found.push_back(name);
#else
    if (istempname(name)) found.push_back(name);
#endif
  }
  return found;
}

// Whether the child has ended, without waiting for it.
bool ended(const startedchild& child) {
#ifdef _WIN32
  return WaitForSingleObject(child.process, 0) == WAIT_OBJECT_0;
#else
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == child.pid;
#endif
}

// Waits until the run has a temporary file in graph/ (it is writing), or
// ends; false when it never wrote one within the time.
bool waitforwriting(const scratchdir& dir, const startedchild& child) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!temporaryfiles(dir).empty()) return true;
    if (ended(child)) return false;  // it ended first
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// Ends the child at once, giving it no chance to clean up: SIGKILL, or
// TerminateProcess with the status a POSIX shell shows for SIGKILL.
#ifdef _WIN32
constexpr int killedstatus = 128 + 9;
#else
constexpr int killedstatus = 128 + SIGKILL;
#endif
void killoutright(const startedchild& child) {
#ifdef _WIN32
  TerminateProcess(child.process, killedstatus);
#else
  kill(child.pid, SIGKILL);
#endif
}

#ifndef _WIN32
// No core file in the BBS directory from the signals whose default dumps.
bool nocore() {
  rlimit none{0, 0};
  return setrlimit(RLIMIT_CORE, &none) == 0;
}

struct signalcase {
  int signo;
  const char* name;
  bool ignoredbycaller = false;  // the caller started the run with it ignored
};
#endif

TEST(signals, aSignalWhileWritingLeavesNoTemporaryFileAndNoTornBulletin) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX signals sent with kill(); Ctrl-C and Ctrl-Break reach a Windows run "
                  "only through a console of its own, which a child started here has not";
#else
#ifdef DLBOARD_EMULATED
  GTEST_SKIP() << "qemu-user delivers signals to the emulated program only between its blocks";
#endif
  const signalcase cases[] = {
      {SIGINT, "SIGINT"},       {SIGTERM, "SIGTERM"},     {SIGHUP, "SIGHUP"},
      {SIGQUIT, "SIGQUIT"},     {SIGALRM, "SIGALRM"},     {SIGUSR1, "SIGUSR1"},
      {SIGUSR2, "SIGUSR2"},     {SIGXCPU, "SIGXCPU"},     {SIGVTALRM, "SIGVTALRM"},
      {SIGPROF, "SIGPROF"},     {SIGIO, "SIGIO"},         {SIGPWR, "SIGPWR"},
      {SIGRTMIN, "SIGRTMIN"},   {SIGRTMAX, "SIGRTMAX"},
      // Ignored, these let the run finish.
      {SIGPIPE, "SIGPIPE"},     {SIGHUP, "SIGHUP under nohup", true},
  };
  const std::string bulletin = bigbulletin();
  for (const signalcase& c : cases) {
    scratchdir dir;
    makebigbbs(dir);
    startedchild child = startchild(DLBOARD_BIN, {}, dir.root, nullptr, [&] {
      if (c.ignoredbycaller) std::signal(c.signo, SIG_IGN);
      return nocore();
    });
    ASSERT_TRUE(waitforwriting(dir, child)) << c.name << ": the run never wrote";
    kill(child.pid, c.signo);
    childresult run = waitchild(child, 120);
    const bool ends = c.signo != SIGPIPE && !c.ignoredbycaller;
    EXPECT_EQ(run.status, ends ? 128 + c.signo : 0) << c.name << "\n" << run.err;
    EXPECT_EQ(temporaryfiles(dir), std::vector<std::string>{}) << c.name;
    int written = 0;
    for (int k = 1; k <= bulletins; ++k) {
      std::string name = "graph/dndat" + std::to_string(k);
      if (!dir.exists(name)) continue;
      ++written;
      EXPECT_EQ(dir.read(name) == bulletin, true) << c.name << ": " << name << " is torn";
    }
    EXPECT_EQ(written < bulletins, ends) << c.name << ": " << written << " bulletins";
  }
#endif
}

TEST(signals, aKilledRunLeavesItsTemporaryFileAndTheNextRunRemovesIt) {
  scratchdir dir;
  makebigbbs(dir);
  startedchild child = startchild(DLBOARD_BIN, {}, dir.root);
  ASSERT_TRUE(waitforwriting(dir, child));
  killoutright(child);
  EXPECT_EQ(waitchild(child, 60).status, killedstatus);
  ASSERT_FALSE(temporaryfiles(dir).empty()) << "a run ended outright cannot clean up: the file stays";
  childresult again = runchild(DLBOARD_BIN, {}, dir.root, nullptr, 300);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(temporaryfiles(dir), std::vector<std::string>{});
  EXPECT_EQ(listing(dir.path("graph")).size(), static_cast<std::size_t>(bulletins));
  EXPECT_EQ(dir.read("graph/dndat1") == bigbulletin(), true);
}

#ifndef _WIN32
// A terminal of the test's own: the program's controlling terminal, whose
// modes the test can read afterwards.
struct pseudoterminal {
  int master = -1;
  std::string slavename;
  pseudoterminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    const char* name = ptsname(master);
    if (name) slavename = name;
  }
  ~pseudoterminal() {
    if (master >= 0) close(master);
  }
  // Reads what the program wrote until text appears or five seconds pass.
  bool readuntil(std::string& seen, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seen.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char bytes[256];
      ssize_t got = read(master, bytes, sizeof bytes);
      if (got > 0) seen.append(bytes, static_cast<std::size_t>(got));
    }
    return true;
  }
  // Reads the rest once the program has ended and closed its side.
  std::string drain() {
    std::string rest;
    for (;;) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 1000) <= 0) return rest;
      char bytes[256];
      ssize_t got = read(master, bytes, sizeof bytes);
      if (got <= 0) return rest;
      rest.append(bytes, static_cast<std::size_t>(got));
    }
  }
};
#endif

TEST(signals, aSignalDuringTheCursorQueryLeavesTheTerminalAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "a POSIX terminal (a pseudo-terminal and its modes) and signals sent with kill()";
#else
#ifdef DLBOARD_EMULATED
  GTEST_SKIP() << "qemu-user delivers signals to the emulated program only between its blocks";
#endif
  for (int signo : {SIGQUIT, SIGINT, SIGTERM, SIGUSR1}) {
    pseudoterminal terminal;
    if (terminal.slavename.empty()) GTEST_SKIP() << "no pseudo-terminal to run on";
    scratchdir dir;
    makebigbbs(dir);
    pid_t pid = fork();
    if (pid == 0) {
      setsid();
      int slave = open(terminal.slavename.c_str(), O_RDWR);  // the controlling terminal
      if (slave < 0 || chdir(dir.root.c_str()) != 0 || !nocore()) _exit(125);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      setenv("TERM", "xterm", 1);
      execl(DLBOARD_BIN, DLBOARD_BIN, static_cast<char*>(nullptr));
      _exit(126);
    }
    ASSERT_GT(pid, 0);
    std::string seen;
    // The query stands unanswered: the run waits for the answer with echo
    // and line editing off, and the signal comes then.
    bool asked = terminal.readuntil(seen, "\x1b[6n");
    kill(pid, signo);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    std::string rest = terminal.drain();  // whatever the handler wrote
    EXPECT_TRUE(asked) << signo << ": the run never asked where the cursor is";
    EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == signo) << signo;
    int slave = open(terminal.slavename.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios modes{};
    ASSERT_EQ(tcgetattr(slave, &modes), 0);
    close(slave);
    EXPECT_TRUE(modes.c_lflag & ECHO) << signo << ": echo left off";
    EXPECT_TRUE(modes.c_lflag & ICANON) << signo << ": line editing left off";
    // The colour is back to the terminal's own.
    std::string all = seen + rest;
    EXPECT_EQ(all.substr(all.size() - std::min<std::size_t>(all.size(), 5)), "\x1b[39m") << signo;
  }
#endif
}

}  // namespace
