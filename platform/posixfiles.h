#pragma once
// The file system of a POSIX host.

#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/files.h"

struct posixfiles : filesystem {
  posixfiles();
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

  /// A replacement in progress: the temporary file and where it goes. A
  /// target that exists but is not a regular file (a device, say) is written
  /// in place, as renaming over it would destroy it: temp is then empty.
  struct replacement {
    int handle = -1;
    std::string temp;
    std::string target;
  };
  std::vector<replacement> pending;
  mode_t newfilemode = 0644;
};
