#pragma once
// What the parts of the POSIX file system share: the system's text for a
// failed call, the one open of a regular file, and letting a handle go.

#include <string>
#include <sys/stat.h>

/// What opens but is no regular file once links are followed: a FIFO, a
/// socket, a device. No errno says it.
inline constexpr int notregular = -1;

/// Whether path holds a NUL: no file name does, and the kernel would read
/// the path only up to it.
bool hasnul(const std::string& path);

/// The system's text for code: an errno, or notregular ("Not a regular
/// file").
std::string posixerrortext(int code);

/// What the open handle fd holds, with its status in st: 0 for a regular
/// file, EISDIR for a directory, notregular for anything else, or the errno
/// of a failed fstat.
int regularcode(int fd, struct stat& st);

/// The one open of an input file: name in base, for reading, without
/// blocking (a FIFO with no writer must not hang the run) and never as the
/// controlling terminal. Returns the handle when it is a regular file, with
/// st its status; else -1 with code the errno of the open or of its fstat,
/// EISDIR for a directory, or notregular.
int openregularat(int base, const char* name, struct stat& st, int& code);

/// Closes handle, if it is one, and marks it closed. Every handle released
/// so is a directory, a device or a file given up on: a failing close loses
/// nothing there (the commit checks the closes that can).
void releasehandle(int& handle);
