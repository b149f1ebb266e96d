#pragma once
// A file system shared by reading threads.

#include <shared_mutex>
#include <string>

#include "platform/forwardingfiles.h"

// The inputs of a file system shared by the reading threads: inputs are
// opened and closed one at a time, and read at once (each thread its own)
// while none is, as look-ups are made. Every other call goes straight on.
struct sharedinputs : forwardingfiles {
  explicit sharedinputs(filesystem& inner) : forwardingfiles(inner) {}
  std::shared_mutex lock;

  int openinput(const std::string& path, inputfailure& failure) override {
    std::unique_lock<std::shared_mutex> held(lock);
    return inner.openinput(path, failure);
  }
  long readinput(int handle, char* buffer, std::size_t size, std::string& error) override {
    std::shared_lock<std::shared_mutex> held(lock);
    return inner.readinput(handle, buffer, size, error);
  }
  void closeinput(int handle) override {
    std::unique_lock<std::shared_mutex> held(lock);
    inner.closeinput(handle);
  }
  fileidentity inputidentity(int handle, std::string& error) override {
    std::unique_lock<std::shared_mutex> held(lock);
    return inner.inputidentity(handle, error);
  }
  bool inputlength(int handle, std::uint64_t& length, std::string& error) override {
    std::unique_lock<std::shared_mutex> held(lock);
    return inner.inputlength(handle, length, error);
  }
  bool seekinput(int handle, std::uint64_t offset, std::string& error) override {
    std::shared_lock<std::shared_mutex> held(lock);
    return inner.seekinput(handle, offset, error);
  }
  bool shareinput(int handle) override {
    std::unique_lock<std::shared_mutex> held(lock);
    return inner.shareinput(handle);
  }
};
