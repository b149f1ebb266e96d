/*
 * Hands file operations on to hostfiles unless a test has asked for a fault. Opening a path with a
 * watched suffix records its handle, and later reads, writes and commits go by that handle, so the
 * suffixes must be set before the file is opened. The maps count the bytes a handle has given or
 * taken, and the sets hold the handles whose use throws. Look-ups are matched by name at each call
 * instead.
 */
#include "fakefiles.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

bool endswith(const std::string& text, const std::string& suffix) {
  // An empty suffix matches nothing here, though every string ends in it; otherwise a fault left
  // unset would hit every file.
  if (suffix.empty() || text.size() < suffix.size()) return false;
#ifdef _WIN32
  // Windows takes '\\' and '/' alike.
  std::string tail = text.substr(text.size() - suffix.size());
  std::string want = suffix;
  std::replace(tail.begin(), tail.end(), '\\', '/');
  std::replace(want.begin(), want.end(), '\\', '/');
  return tail == want;
#else
  return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
#endif
}

}  // namespace

std::size_t fakefiles::handlelimit() { return limit ? limit : hostfiles::handlelimit(); }

std::string fakefiles::workingdirectory() {
  return workingdir.empty() ? hostfiles::workingdirectory() : workingdir;
}

int fakefiles::openinput(const std::string& path, inputfailure& failure) {
  ++openedinputs;
  int handle = hostfiles::openinput(path, failure);
  if (handle >= 0 && endswith(path, failreadsuffix)) readsofar[handle] = 0;
  if (handle >= 0 && endswith(path, outofmemorysuffix)) outofmemory.insert(handle);
  return handle;
}

void fakefiles::runout() const {
  if (outofsizes) throw std::length_error("vector::_M_realloc_insert");
  throw std::bad_alloc();
}

void fakefiles::closeinput(int handle) {
  // Forgotten before the close, since the system may give the same number to the next file opened,
  // which would then throw without cause.
  outofmemory.erase(handle);
  hostfiles::closeinput(handle);
}

long fakefiles::readinput(int handle, char* buffer, std::size_t size, std::string& error) {
  if (outofmemory.count(handle)) runout();
  auto watched = readsofar.find(handle);
  if (watched == readsofar.end()) return hostfiles::readinput(handle, buffer, size, error);
  // The min keeps the unsigned subtraction from wrapping. With failreadafter 40 and a buffer of
  // 32, the reads give 32 bytes, then 8, then the error.
  std::size_t left = failreadafter - std::min(failreadafter, watched->second);
  if (left == 0) {
    error = "Input/output error";
    return -1;
  }
  long got = hostfiles::readinput(handle, buffer, std::min(size, left), error);
  if (got > 0) watched->second += static_cast<std::size_t>(got);
  return got;
}

measured fakefiles::measureat(int dirhandle, const char* name, std::uint64_t& length,
                              std::string& error) {
  {
    // Held for the count alone, so that the look-ups themselves can still overlap.
    std::lock_guard<std::mutex> guard(lookuplock);
    ++lookups;
  }
  if (endswith(name, outofmemorysuffix)) runout();
  if (endswith(name, failmeasuresuffix)) {
    error = failmeasureerror;
    return failmeasure;
  }
  return hostfiles::measureat(dirhandle, name, length, error);
}

int fakefiles::beginreplace(const std::string& path, std::string& error) {
  int handle = hostfiles::beginreplace(path, error);
  if (handle >= 0 && endswith(path, failwritesuffix)) writtensofar[handle] = 0;
  if (handle >= 0 && endswith(path, outofmemorysuffix)) outofmemorywrites.insert(handle);
  return handle;
}

bool fakefiles::writereplace(int handle, std::string_view data, std::string& error) {
  if (outofmemorywrites.count(handle)) runout();
  auto watched = writtensofar.find(handle);
  if (watched == writtensofar.end()) return hostfiles::writereplace(handle, data, error);
  std::size_t left = failwriteafter - std::min(failwriteafter, watched->second);
  if (data.size() > left) {
    // The part that fits is still written, as on a disk that fills up: with failwriteafter 10 and
    // 6 bytes taken, a write of 8 puts down 4 and fails. A write that fits exactly succeeds.
    hostfiles::writereplace(handle, data.substr(0, left), error);
    watched->second += left;
    error = failerror;
    return false;
  }
  watched->second += data.size();
  return hostfiles::writereplace(handle, data, error);
}

bool fakefiles::commitreplace(int handle, std::string& error, ownershiplost& lost) {
  // failcommit works only on a handle watched through failwritesuffix; set alone it changes
  // nothing.
  if (failcommit && writtensofar.count(handle)) {
    abandonreplace(handle);
    error = failerror;
    return false;
  }
  return hostfiles::commitreplace(handle, error, lost);
}

void fakefiles::abandonreplace(int handle) {
  outofmemorywrites.erase(handle);
  hostfiles::abandonreplace(handle);
}

int fakefiles::lockwriting(const std::string& directory, bool wait) {
  if (lockheldbyanother && !wait) {
    // Cleared on the first refusal, so the next call, waiting or not, asks for the real lock.
    lockheldbyanother = false;
    return lockbusy;
  }
  return hostfiles::lockwriting(directory, wait);
}

int fakefiles::openappending(const std::string& path, std::string& error) {
  int handle = hostfiles::openappending(path, error);
  if (handle >= 0 && endswith(path, outofmemorysuffix)) outofmemoryappends.insert(handle);
  return handle;
}

bool fakefiles::appendbytes(int handle, std::string_view data, std::string& error) {
  if (outofmemoryappends.count(handle)) runout();
  return hostfiles::appendbytes(handle, data, error);
}

void fakefiles::closeappending(int handle) {
  outofmemoryappends.erase(handle);
  hostfiles::closeappending(handle);
}
