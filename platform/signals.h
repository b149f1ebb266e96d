#pragma once
// What must be undone when SIGINT, SIGTERM or SIGHUP ends a run: the
// terminal's colour, and a bulletin's temporary file. Signal handlers can
// only reach process-wide storage, so this is the one place that keeps some.

/// Installs the handlers once; each undoes what is registered, then ends the
/// process with the signal's usual status. SIGXFSZ and SIGPIPE are ignored,
/// so a write past a file-size limit or into a closed pipe fails instead of
/// killing the run.
void installsignalcleanup();
/// Bytes written to handle fd on a signal (a terminal's colour reset); fd -1
/// for none. The text is copied (at most 63 bytes).
void setsignalrestore(int fd, const char* text);
/// The temporary file to remove on a signal; nullptr for none. The path is
/// copied (paths of 4096 bytes or more are not kept).
void setsignaltempfile(const char* path);
#ifdef _WIN32
/// The console screen buffer and the text attribute to give it back when
/// Ctrl-C, Ctrl-Break or a closed console window ends the run; screen
/// nullptr for none.
void setsignalattribute(void* screen, unsigned short attribute);
#endif
