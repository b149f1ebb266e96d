#pragma once
// The real file system with faults on request: a read that fails once a
// file has given so many bytes, a bulletin write or commit that fails, a
// memory allocation that fails, a lock another run holds, and counts of the
// look-ups made. For the tests where the disk itself is under test; every
// other test uses the in-memory file system (memfiles.h).

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/hostfiles.h"

struct fakefiles : hostfiles {
  using hostfiles::hostfiles;
  int openinput(const std::string& path, inputfailure& failure) override;
  long readinput(int handle, char* buffer, std::size_t size, std::string& error) override;
  void closeinput(int handle) override;
  measured measureat(int dirhandle, const char* name, std::uint64_t& length,
                     std::string& error) override;
  int beginreplace(const std::string& path, std::string& error) override;
  bool writereplace(int handle, std::string_view data, std::string& error) override;
  bool commitreplace(int handle, std::string& error, ownershiplost& lost) override;
  void abandonreplace(int handle) override;
  int lockwriting(const std::string& directory, bool wait) override;
  int openappending(const std::string& path, std::string& error) override;
  bool appendbytes(int handle, std::string_view data, std::string& error) override;
  void closeappending(int handle) override;

  /// Reads of a file whose path ends in failreadsuffix fail after it has
  /// given failreadafter bytes, with "Input/output error".
  std::string failreadsuffix;
  std::size_t failreadafter = 0;
  /// Writes of the bulletin whose path ends in failwritesuffix fail once
  /// failwriteafter bytes have been written; failcommit makes its commit fail.
  std::string failwritesuffix;
  std::size_t failwriteafter = 0;
  bool failcommit = false;
  std::string failerror = "No space left on device";
  /// Reads of a file, writes of a bulletin or of a file appended to, and
  /// look-ups of a name, whose path ends in outofmemorysuffix throw
  /// std::bad_alloc, as an allocation that fails there would.
  std::string outofmemorysuffix;
  /// Those throw std::length_error instead, as a container asked to grow
  /// past the largest size of the system's types does.
  bool outofsizes = false;
  /// Look-ups of a name ending in failmeasuresuffix give failmeasure with
  /// failmeasureerror, as a run out of handles or a failing disk would.
  std::string failmeasuresuffix;
  measured failmeasure = measured::failed;
  std::string failmeasureerror = "Input/output error";
  /// The first lock asked for without waiting is busy, as if another run
  /// held it.
  bool lockheldbyanother = false;
  /// Overrides the working directory when not empty.
  std::string workingdir;
  std::string workingdirectory() override;
  /// Overrides the process's handle limit when not 0.
  std::size_t limit = 0;
  std::size_t handlelimit() override;

  std::mutex lookuplock;                // look-ups come from several threads
  std::uint64_t lookups = 0;            // measureat calls, under lookuplock
  std::uint64_t openedinputs = 0;       // openinput calls
  std::map<int, std::size_t> readsofar; // per watched input handle
  std::map<int, std::size_t> writtensofar;  // per watched bulletin handle
  std::set<int> outofmemory;                // input handles whose use throws
  std::set<int> outofmemorywrites;          // bulletin handles whose use throws (a
                                            // system may number them as inputs)
  std::set<int> outofmemoryappends;         // appended-to handles whose use throws
  /// Throws what running out gives: std::bad_alloc, or std::length_error.
  [[noreturn]] void runout() const;
};
