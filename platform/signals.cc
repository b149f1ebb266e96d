#include "platform/signals.h"

#include <csignal>
#include <initializer_list>
#include <cstring>
#include <unistd.h>

namespace {

// Written by the run, read by the handler; kept as plain bytes so the
// handler needs no allocation.
volatile sig_atomic_t restorefd = -1;
char restoretext[64];
volatile sig_atomic_t restorelength = 0;
char tempfile[4096];
volatile sig_atomic_t havetempfile = 0;

extern "C" void onsignal(int signo) {
  if (restorefd >= 0 && restorelength > 0) {
    ssize_t ignored = ::write(restorefd, restoretext, static_cast<size_t>(restorelength));
    (void)ignored;
  }
  if (havetempfile) ::unlink(tempfile);
  std::signal(signo, SIG_DFL);
  std::raise(signo);
}

}  // namespace

void installsignalcleanup() {
  struct sigaction action {};
  action.sa_handler = onsignal;
  sigemptyset(&action.sa_mask);
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal the caller chose to ignore (nohup, a shell's background job)
    // stays ignored.
    if (sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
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

void setsignalrestore(int fd, const char* text) {
  restorefd = -1;
  size_t length = fd >= 0 && text ? std::strlen(text) : 0;
  if (length >= sizeof restoretext) length = sizeof restoretext - 1;
  std::memcpy(restoretext, text ? text : "", length);
  restorelength = static_cast<sig_atomic_t>(length);
  restorefd = fd;
}

void setsignaltempfile(const char* path) {
  havetempfile = 0;
  if (!path) return;
  size_t length = std::strlen(path);
  if (length >= sizeof tempfile) return;
  std::memcpy(tempfile, path, length + 1);
  havetempfile = 1;
}
