#pragma once
// Every file-system operation of a run goes through this interface: the real
// one (posixfiles) talks to the kernel, the tests' fake wraps it to make
// reads and writes fail part way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// The working directory handle used by measureat when a lookup directory has
/// no handle of its own.
inline constexpr int workingdirhandle = -100;

struct filesystem {
  virtual ~filesystem() = default;

  /// The working directory in full; "." when it cannot be read.
  virtual std::string workingdirectory() = 0;

  /// Opens an input file for reading without blocking. Returns a handle >= 0,
  /// or -1 when the path is missing, refused, or not a regular file once
  /// links are followed (directory, FIFO, socket, device).
  virtual int openinput(const std::string& path) = 0;
  /// Reads up to size bytes. Returns the count read, 0 at the end of the file,
  /// -1 when the read fails.
  virtual long readinput(int handle, char* buffer, std::size_t size) = 0;
  /// Closes an input handle.
  virtual void closeinput(int handle) = 0;

  /// Opens a directory once as a base for measureat. Returns a handle >= 0,
  /// or -1 when it cannot be opened.
  virtual int opendirectory(const std::string& path) = 0;
  /// Closes a directory handle.
  virtual void closedirectory(int handle) = 0;
  /// How many file handles the process may hold at once.
  virtual std::size_t handlelimit() = 0;
  /// Looks up name relative to the directory handle (workingdirhandle for
  /// the working directory): true with its length when it is a regular file
  /// that opens; false when it is missing, not a regular file, or refused.
  /// Several threads may call it at once while no handle is opened or
  /// closed.
  virtual bool measureat(int dirhandle, const char* name, std::uint64_t& length) = 0;

  /// Starts writing the file at path (a bulletin): creates a temporary file
  /// beside where path leads. Returns a handle >= 0, or -1 with error set to
  /// the system's text when it cannot be created or path may not be written.
  virtual int beginreplace(const std::string& path, std::string& error) = 0;
  /// Writes all of data. Returns false with error set when it fails.
  virtual bool writereplace(int handle, std::string_view data, std::string& error) = 0;
  /// Closes the temporary file and renames it over the target. Returns false
  /// with error set when closing or renaming fails; the target is unchanged
  /// then and the temporary file is gone.
  virtual bool commitreplace(int handle, std::string& error) = 0;
  /// Drops a replacement begun with beginreplace; the target is unchanged.
  virtual void abandonreplace(int handle) = 0;
};
