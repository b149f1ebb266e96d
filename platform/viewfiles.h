#pragma once
// The files and the standard output of boardview. Inputs are opened without
// blocking and their type checked on the open handle, so a FIFO, a socket or
// a device named on the command line never hangs the viewer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// A file open for reading; it closes itself when its owner goes.
struct viewinput {
  viewinput() = default;
  ~viewinput();
  viewinput(const viewinput&) = delete;
  viewinput& operator=(const viewinput&) = delete;
  std::intptr_t handle = -1;  // a descriptor, or a Win32 handle; -1: none
};

/// Opens the regular file at path for reading. Returns true, or false with
/// error set to the system's text ("Is a directory", or "Not a regular file"
/// for a FIFO, socket or device).
bool openviewinput(const std::string& path, viewinput& input, std::string& error);

/// Reads up to size bytes into buffer. Returns the count read, 0 at the end
/// of the file, or -1 with error set to the system's text.
long readviewinput(viewinput& input, char* buffer, std::size_t size, std::string& error);

/// True when standard output is a terminal and TERM names one that takes
/// control sequences (set, not empty, not "dumb"); on Windows, when it is a
/// console that takes virtual-terminal sequences (which it is then set to).
bool outputisterminal();

/// Writes all of data to standard output (UTF-8; a Windows console is given
/// its characters whatever its code page). Returns true, or false with error
/// set to the system's text.
bool writeoutput(std::string_view data, std::string& error);
