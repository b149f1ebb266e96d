#pragma once
// The real file system with faults on request: a read that fails once a
// file has given so many bytes, a bulletin write or commit that fails, and
// counts of the look-ups made.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/posixfiles.h"

struct fakefiles : posixfiles {
  int openinput(const std::string& path) override;
  long readinput(int handle, char* buffer, std::size_t size) override;
  bool measureat(int dirhandle, const char* name, std::uint64_t& length) override;
  int beginreplace(const std::string& path, std::string& error) override;
  bool writereplace(int handle, std::string_view data, std::string& error) override;
  bool commitreplace(int handle, std::string& error) override;

  /// Reads of a file whose path ends in failreadsuffix fail after it has
  /// given failreadafter bytes.
  std::string failreadsuffix;
  std::size_t failreadafter = 0;
  /// Writes of the bulletin whose path ends in failwritesuffix fail once
  /// failwriteafter bytes have been written; failcommit makes its commit fail.
  std::string failwritesuffix;
  std::size_t failwriteafter = 0;
  bool failcommit = false;
  std::string failerror = "No space left on device";
  /// Overrides the working directory when not empty.
  std::string workingdir;
  std::string workingdirectory() override;

  std::mutex lookuplock;                // look-ups come from several threads
  std::uint64_t lookups = 0;            // measureat calls, under lookuplock
  std::uint64_t openedinputs = 0;       // openinput calls
  std::map<int, std::size_t> readsofar; // per watched input handle
  std::map<int, std::size_t> writtensofar;  // per watched bulletin handle
};
