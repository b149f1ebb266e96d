#include "fakefiles.h"

#include <algorithm>

namespace {

bool endswith(const std::string& text, const std::string& suffix) {
  return !suffix.empty() && text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string fakefiles::workingdirectory() {
  return workingdir.empty() ? posixfiles::workingdirectory() : workingdir;
}

int fakefiles::openinput(const std::string& path) {
  ++openedinputs;
  int handle = posixfiles::openinput(path);
  if (handle >= 0 && endswith(path, failreadsuffix)) readsofar[handle] = 0;
  return handle;
}

long fakefiles::readinput(int handle, char* buffer, std::size_t size) {
  auto watched = readsofar.find(handle);
  if (watched == readsofar.end()) return posixfiles::readinput(handle, buffer, size);
  std::size_t left = failreadafter - std::min(failreadafter, watched->second);
  if (left == 0) return -1;
  long got = posixfiles::readinput(handle, buffer, std::min(size, left));
  if (got > 0) watched->second += static_cast<std::size_t>(got);
  return got;
}

bool fakefiles::measureat(int dirhandle, const char* name, std::uint64_t& length) {
  {
    std::lock_guard<std::mutex> guard(lookuplock);
    ++lookups;
  }
  return posixfiles::measureat(dirhandle, name, length);
}

int fakefiles::beginreplace(const std::string& path, std::string& error) {
  int handle = posixfiles::beginreplace(path, error);
  if (handle >= 0 && endswith(path, failwritesuffix)) writtensofar[handle] = 0;
  return handle;
}

bool fakefiles::writereplace(int handle, std::string_view data, std::string& error) {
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

bool fakefiles::commitreplace(int handle, std::string& error) {
  if (failcommit && writtensofar.count(handle)) {
    abandonreplace(handle);
    error = failerror;
    return false;
  }
  return posixfiles::commitreplace(handle, error);
}
