#include "fakefiles.h"

#include <algorithm>
#include <new>

namespace {

bool endswith(const std::string& text, const std::string& suffix) {
  return !suffix.empty() && text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::size_t fakefiles::handlelimit() { return limit ? limit : posixfiles::handlelimit(); }

std::string fakefiles::workingdirectory() {
  return workingdir.empty() ? posixfiles::workingdirectory() : workingdir;
}

int fakefiles::openinput(const std::string& path, inputfailure& failure) {
  ++openedinputs;
  int handle = posixfiles::openinput(path, failure);
  if (handle >= 0 && endswith(path, failreadsuffix)) readsofar[handle] = 0;
  if (handle >= 0 && endswith(path, outofmemorysuffix)) outofmemory.insert(handle);
  return handle;
}

void fakefiles::closeinput(int handle) {
  outofmemory.erase(handle);
  posixfiles::closeinput(handle);
}

long fakefiles::readinput(int handle, char* buffer, std::size_t size, std::string& error) {
  if (outofmemory.count(handle)) throw std::bad_alloc();
  auto watched = readsofar.find(handle);
  if (watched == readsofar.end()) return posixfiles::readinput(handle, buffer, size, error);
  std::size_t left = failreadafter - std::min(failreadafter, watched->second);
  if (left == 0) {
    error = "Input/output error";
    return -1;
  }
  long got = posixfiles::readinput(handle, buffer, std::min(size, left), error);
  if (got > 0) watched->second += static_cast<std::size_t>(got);
  return got;
}

bool fakefiles::measureat(int dirhandle, const char* name, std::uint64_t& length) {
  {
    std::lock_guard<std::mutex> guard(lookuplock);
    ++lookups;
  }
  if (endswith(name, outofmemorysuffix)) throw std::bad_alloc();
  return posixfiles::measureat(dirhandle, name, length);
}

int fakefiles::beginreplace(const std::string& path, std::string& error) {
  int handle = posixfiles::beginreplace(path, error);
  if (handle >= 0 && endswith(path, failwritesuffix)) writtensofar[handle] = 0;
  if (handle >= 0 && endswith(path, outofmemorysuffix)) outofmemory.insert(handle);
  return handle;
}

bool fakefiles::writereplace(int handle, std::string_view data, std::string& error) {
  if (outofmemory.count(handle)) throw std::bad_alloc();
  auto watched = writtensofar.find(handle);
  if (watched == writtensofar.end()) return posixfiles::writereplace(handle, data, error);
  std::size_t left = failwriteafter - std::min(failwriteafter, watched->second);
  if (data.size() > left) {
    posixfiles::writereplace(handle, data.substr(0, left), error);
    watched->second += left;
    error = failerror;
    return false;
  }
  watched->second += data.size();
  return posixfiles::writereplace(handle, data, error);
}

bool fakefiles::commitreplace(int handle, std::string& error, ownershiplost& lost) {
  if (failcommit && writtensofar.count(handle)) {
    abandonreplace(handle);
    error = failerror;
    return false;
  }
  return posixfiles::commitreplace(handle, error, lost);
}

void fakefiles::abandonreplace(int handle) {
  outofmemory.erase(handle);
  posixfiles::abandonreplace(handle);
}

int fakefiles::lockwriting(const std::string& directory, bool wait) {
  if (lockheldbyanother && !wait) {
    lockheldbyanother = false;
    return lockbusy;
  }
  return posixfiles::lockwriting(directory, wait);
}
