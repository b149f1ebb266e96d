#pragma once
// A file system whose look-ups answer after a random delay, so that
// look-ups made at once finish in an order of their own; everything else
// goes straight to the file system it wraps. It also counts the look-ups,
// records how many were under way at once, and can fail them as a run out
// of handles or with a failing disk would.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>

#include "platform/files.h"

struct slowfiles : filesystem {
  /// Wraps inner; each look-up waits between 0 and mostdelay microseconds,
  /// drawn from a generator seeded with seed.
  slowfiles(filesystem& inner, unsigned mostdelay, std::uint32_t seed);

  filesystem& inner;
  unsigned mostdelay;
  std::mutex lock;  // guards random
  std::mt19937 random;
  std::atomic<int> underway{0};
  std::atomic<int> mostunderway{0};  // the most look-ups under way at once
  std::atomic<std::uint64_t> asked{0};  // measureat calls
  /// A look-up that finds more than this many under way (itself included)
  /// is exhausted, "Too many open files", as when each holds a handle and
  /// the process has no more (0: every look-up; -1: no such limit).
  int mosthandles = -1;
  /// Look-ups of a name ending in failsuffix fail, "Input/output error".
  std::string failsuffix;
  std::atomic<std::uint64_t> exhausted{0};  // look-ups answered exhausted

  std::string workingdirectory() override { return inner.workingdirectory(); }
  int openinput(const std::string& path, inputfailure& failure) override {
    return inner.openinput(path, failure);
  }
  long readinput(int handle, char* buffer, std::size_t size, std::string& error) override {
    return inner.readinput(handle, buffer, size, error);
  }
  void closeinput(int handle) override { inner.closeinput(handle); }
  fileidentity inputidentity(int handle, std::string& error) override {
    return inner.inputidentity(handle, error);
  }
  bool inputlength(int handle, std::uint64_t& length, std::string& error) override {
    return inner.inputlength(handle, length, error);
  }
  bool seekinput(int handle, std::uint64_t offset, std::string& error) override {
    return inner.seekinput(handle, offset, error);
  }
  bool shareinput(int handle) override { return inner.shareinput(handle); }
  int opendirectory(const std::string& path) override { return inner.opendirectory(path); }
  void closedirectory(int handle) override { inner.closedirectory(handle); }
  listresult listdirectory(const std::string& path, std::vector<std::string>& names,
                           std::string& error) override {
    return inner.listdirectory(path, names, error);
  }
  std::size_t handlelimit() override { return inner.handlelimit(); }
  measured measureat(int dirhandle, const char* name, std::uint64_t& length,
                     std::string& error) override;
  int lockwriting(const std::string& directory, bool wait) override {
    return inner.lockwriting(directory, wait);
  }
  void removestaletemps(int lock) override { inner.removestaletemps(lock); }
  void unlockwriting(int handle) override { inner.unlockwriting(handle); }
  int beginreplace(const std::string& path, std::string& error) override {
    return inner.beginreplace(path, error);
  }
  bool writereplace(int handle, std::string_view data, std::string& error) override {
    return inner.writereplace(handle, data, error);
  }
  bool commitreplace(int handle, std::string& error, ownershiplost& lost) override {
    return inner.commitreplace(handle, error, lost);
  }
  void abandonreplace(int handle) override { inner.abandonreplace(handle); }
  int openappending(const std::string& path, std::string& error) override {
    return inner.openappending(path, error);
  }
  bool appendinglength(int handle, std::uint64_t& length, std::string& error) override {
    return inner.appendinglength(handle, length, error);
  }
  long readappending(int handle, std::uint64_t offset, char* buffer, std::size_t size,
                     std::string& error) override {
    return inner.readappending(handle, offset, buffer, size, error);
  }
  bool appendbytes(int handle, std::string_view data, std::string& error) override {
    return inner.appendbytes(handle, data, error);
  }
  bool cutappending(int handle, std::uint64_t length, std::string& error) override {
    return inner.cutappending(handle, length, error);
  }
  bool syncappending(int handle, std::string& error) override {
    return inner.syncappending(handle, error);
  }
  bool lockappending(int handle) override { return inner.lockappending(handle); }
  void closeappending(int handle) override { inner.closeappending(handle); }
};
