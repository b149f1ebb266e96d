/*
 * Each override hands its arguments to the call of the same name on one referenced filesystem and
 * returns what that gives. No handle table, buffer or lock is kept here, so handle numbers,
 * results and error texts are the inner system's own. Wrappers can be stacked: a call then goes
 * inward from one to the next, and its result comes back the same way. Calls that the inner system
 * makes on itself do not pass through a wrapper's overrides.
 */
#pragma once
// A file system that passes every call on to another. A wrapper that
// changes a few calls (takes turns on them, slows them, counts them)
// starts from it and overrides just those, so a call added to the
// interface reaches every wrapper's inner file system without a copy of
// each wrapper's forwarding.

#include <string>
#include <vector>

#include "platform/files.h"

struct forwardingfiles : filesystem {
  // inner is borrowed, not owned: it must outlive this object, which neither deletes it nor closes
  // its handles when destroyed.
  explicit forwardingfiles(filesystem& inner) : inner(inner) {}
  filesystem& inner;

  std::string workingdirectory() override { return inner.workingdirectory(); }
  int openinput(const std::string& path, inputfailure& failure) override {
    return inner.openinput(path, failure);
  }
  // No offset is passed or kept here, so a read position, where there is one, belongs to the inner
  // system.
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
                     std::string& error) override {
    return inner.measureat(dirhandle, name, length, error);
  }
  // A wrapper that holds its own mutex across this call keeps it for as long as the inner call
  // blocks.
  int lockwriting(const std::string& directory, bool wait) override {
    return inner.lockwriting(directory, wait);
  }
  void removestaletemps(int lock) override { inner.removestaletemps(lock); }
  void unlockwriting(int handle) override { inner.unlockwriting(handle); }
  int beginreplace(const std::string& path, std::string& error) override {
    return inner.beginreplace(path, error);
  }
  // data is only a view, passed on without a copy, so its bytes must stay valid until the inner
  // call returns.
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
  // The offset travels with the call, unlike in readinput, so a wrapper that splits a read must
  // advance it for each piece.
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
  outputplace placeofoutput(const std::string& path) override {
    return inner.placeofoutput(path);
  }
};
