#pragma once
// What must be undone when a signal ends a run: the terminal's colour, and
// the bulletins' temporary files. Signal handlers can only reach
// process-wide storage, so this is the one place that keeps some.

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
/// arrive as soon as it goes.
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

/// Bytes written to handle fd on a signal (a terminal's colour reset); fd -1
/// for none. The text is copied (at most 63 bytes).
void setsignalrestore(int fd, const char* text);

/// Registers the file name in the directory handle dir for removal on a
/// signal; call it while signals are held, right after making the file.
/// Returns the slot to pass to forgetsignaltemp, or -1 when the name is
/// longer than 63 bytes or every slot is taken (more than 32 at once).
int registersignaltemp(int dir, const char* name);
/// Stops removing the file of a slot (it was renamed or removed); -1 is
/// ignored.
void forgetsignaltemp(int slot);

#ifdef _WIN32
/// Windows: registers the temporary file at path (its bytes in the OEM
/// code page) for removal when Ctrl-C, Ctrl-Break or a closed console
/// window ends the run. Returns the slot for forgetsignaltemp, or -1 when
/// every slot is taken or the path is 4096 bytes or more.
int registersignaltemppath(const char* path);
/// Windows: the console screen buffer and the text attribute to give it
/// back on such an end; screen nullptr for none.
void setsignalattribute(void* screen, unsigned short attribute);
#endif
