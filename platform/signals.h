#pragma once
// What must be undone when a signal ends a run: the console's colour, and
// the bulletins' temporary files. Signal handlers can only reach
// process-wide storage, so this is the one place that keeps some. The calls
// are the same on every system; on Windows the "signals" are Ctrl-C,
// Ctrl-Break and a closed console window, whose handler runs on a thread of
// its own.

#include <csignal>
#include <cstddef>

/// Installs the handlers once, for every signal that would end the run and
/// can be caught (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1,
/// SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR and the real-time
/// signals); one the caller chose to ignore stays ignored. Each handler
/// undoes what is registered, then ends the process with the signal's usual
/// status. SIGXFSZ and SIGPIPE are ignored, so a write past a file-size limit
/// or into a closed pipe fails instead of killing the run.
void installsignalcleanup();

/// While a value lives, the signals the handlers catch (and SIGTSTP) wait:
/// a step that must not be cut in two runs under one (a temporary file made
/// and registered for removal, the terminal out of its usual modes). They
/// arrive as soon as it goes. On Windows the handler runs beside the run,
/// not in place of it, and there is nothing to hold back.
struct heldsignals {
  heldsignals();
  ~heldsignals();
  heldsignals(const heldsignals&) = delete;
  heldsignals& operator=(const heldsignals&) = delete;

 private:
#ifndef _WIN32
  sigset_t before;
#endif
};

/// What a signal gives back to the console. A terminal sets fd and text:
/// the bytes written to handle fd (its colour reset; at most 63 are kept).
/// A Win32 console sets screen and attribute: the text attribute its screen
/// buffer is given. The default gives nothing back.
struct signalrestore {
  int fd = -1;
  const char* text = nullptr;
  void* screen = nullptr;
  unsigned short attribute = 0;
};
/// Sets what a signal gives back to the console (a copy is kept).
void setsignalrestore(const signalrestore& restore);

/// Where registersignaltemp finds a file named by its whole path.
inline constexpr int wholepath = -1;

/// Registers a temporary file for removal on a signal; call it while
/// signals are held, right after making the file. On a POSIX system the
/// file is name in the directory handle dir; on Windows, which has no
/// directory handles to name a file by, dir is wholepath and name the
/// file's path (its bytes in the OEM code page). Returns the slot to pass to
/// forgetsignaltemp, or -1 when the file is named the other way, the name
/// is too long (63 bytes in a directory, 4095 for a path) or every slot is
/// taken (more than 32 at once).
int registersignaltemp(int dir, const char* name);
/// Stops removing the file of a slot (it was renamed or removed); -1 is
/// ignored.
void forgetsignaltemp(int slot);
