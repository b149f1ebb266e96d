#include "platform/signals.h"

#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

#include "platform/writeall.h"

namespace {

// Written by the run, read by the handler; kept as plain bytes so the
// handler needs no allocation.
volatile sig_atomic_t restorefd = -1;
char restoretext[64];
volatile sig_atomic_t restorelength = 0;

// The bulletins of a run are committed a few at a time, so a few temporary
// files can exist together.
constexpr int tempslots = 32;
struct tempslot {
  volatile sig_atomic_t dir = -1;  // -1: the slot is free
  char name[64];
};
tempslot temps[tempslots];

// The signals that end a run by default and can be caught.
sigset_t caughtset() {
  sigset_t set;
  sigemptyset(&set);
  for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
                    SIGVTALRM, SIGPROF, SIGIO, SIGPWR}) {
    sigaddset(&set, signo);
  }
#ifdef SIGSTKFLT
  sigaddset(&set, SIGSTKFLT);
#endif
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) sigaddset(&set, signo);
  return set;
}

extern "C" void onsignal(int signo) {
  if (restorefd >= 0 && restorelength > 0) {
    writeall(restorefd, std::string_view(restoretext, static_cast<size_t>(restorelength)));
  }
  for (tempslot& slot : temps) {
    if (slot.dir >= 0) ::unlinkat(slot.dir, slot.name, 0);
  }
  // Back to the default action, which takes effect as the handler returns
  // and unblocks the signal: the run ends with the signal's own status.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signo, &fallback, nullptr);
  raise(signo);
}

}  // namespace

void installsignalcleanup() {
  const sigset_t caught = caughtset();
  struct sigaction action {};
  action.sa_handler = onsignal;
  // One cleanup at a time: a second signal waits for the first to finish.
  action.sa_mask = caught;
  for (int signo = 1; signo < NSIG; ++signo) {
    if (sigismember(&caught, signo) != 1) continue;
    struct sigaction old {};
    // A signal the caller chose to ignore (nohup, a shell's background job)
    // stays ignored.
    if (sigaction(signo, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    sigaction(signo, &action, nullptr);
  }
  // Under a file-size limit (ulimit -f, a service's LimitFSIZE) a bulletin
  // write that passes it would kill the run and leave its temporary file;
  // ignored, the write fails with EFBIG and is reported like any write error.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
  // A reader of the console rows that has gone away (a closed pipe) must not
  // stop the bulletins from being written.
  sigaction(SIGPIPE, &ignore, nullptr);
}

heldsignals::heldsignals() {
  sigset_t held = caughtset();
  sigaddset(&held, SIGTSTP);
  sigprocmask(SIG_BLOCK, &held, &before);
}

heldsignals::~heldsignals() { sigprocmask(SIG_SETMASK, &before, nullptr); }

// A terminal's restore is bytes; a Win32 console's half is never set here.
void setsignalrestore(const signalrestore& restore) {
  const int fd = restore.fd;
  const char* text = restore.text;
  restorefd = -1;
  size_t length = fd >= 0 && text ? std::strlen(text) : 0;
  if (length >= sizeof restoretext) length = sizeof restoretext - 1;
  std::memcpy(restoretext, text ? text : "", length);
  restorelength = static_cast<sig_atomic_t>(length);
  restorefd = fd;
}

int registersignaltemp(int dir, const char* name) {
  if (dir == wholepath || !name) return -1;
  size_t length = std::strlen(name);
  if (dir < 0 || length >= sizeof temps[0].name) return -1;
  for (int slot = 0; slot < tempslots; ++slot) {
    if (temps[slot].dir >= 0) continue;
    std::memcpy(temps[slot].name, name, length + 1);
    temps[slot].dir = dir;
    return slot;
  }
  return -1;
}

void forgetsignaltemp(int slot) {
  if (slot >= 0 && slot < tempslots) temps[slot].dir = -1;
}
