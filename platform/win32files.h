#pragma once
// The file system of a Windows host. Handles are indices into tables of
// Win32 handles; a directory "handle" is the directory's path, as Windows
// has no look-up relative to an open directory.

#include <string>
#include <vector>

#include "platform/files.h"

struct win32files : filesystem {
  win32files() = default;
  ~win32files() override;
  win32files(const win32files&) = delete;
  win32files& operator=(const win32files&) = delete;

  std::string workingdirectory() override;
  int openinput(const std::string& path) override;
  long readinput(int handle, char* buffer, std::size_t size) override;
  void closeinput(int handle) override;
  int opendirectory(const std::string& path) override;
  void closedirectory(int handle) override;
  std::size_t handlelimit() override;
  bool measureat(int dirhandle, const char* name, std::uint64_t& length) override;
  int beginreplace(const std::string& path, std::string& error) override;
  bool writereplace(int handle, std::string_view data, std::string& error) override;
  bool commitreplace(int handle, std::string& error) override;
  void abandonreplace(int handle) override;

  /// A replacement in progress: the temporary file beside the target.
  struct replacement {
    void* handle = nullptr;  // nullptr: the slot is free
    std::wstring temp;
    std::wstring target;
    bool targetexists = false;
  };
  std::vector<void*> inputs;                // nullptr: the slot is free
  std::vector<std::wstring> directories;    // empty: the slot is free
  std::vector<replacement> pending;
  unsigned long tempserial = 0;
};
