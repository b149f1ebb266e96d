#pragma once
// The file system of a Windows host. Handles are indices into tables of
// Win32 handles; a directory "handle" is the directory's path, as Windows
// has no look-up relative to an open directory.

#include <string>
#include <vector>

#include "platform/files.h"

struct win32files : filesystem {
  /// Files of the process's working directory.
  win32files() = default;
  /// Files of the directory at path, taken as the working directory (its
  /// name is path as given; paths composed from it are used as they are).
  explicit win32files(const std::string& path) : dirname(path) {}
  ~win32files() override;
  win32files(const win32files&) = delete;
  win32files& operator=(const win32files&) = delete;

  std::string workingdirectory() override;
  int openinput(const std::string& path, inputfailure& failure) override;
  long readinput(int handle, char* buffer, std::size_t size, std::string& error) override;
  void closeinput(int handle) override;
  fileidentity inputidentity(int handle, std::string& error) override;
  bool inputlength(int handle, std::uint64_t& length, std::string& error) override;
  bool seekinput(int handle, std::uint64_t offset, std::string& error) override;
  /// A shared lock of one byte far past any end (see appending-win32.cc),
  /// given back when the input closes.
  bool shareinput(int handle) override;
  int opendirectory(const std::string& path) override;
  void closedirectory(int handle) override;
  listresult listdirectory(const std::string& path, std::vector<std::string>& names,
                           std::string& error) override;
  std::size_t handlelimit() override;
  measured measureat(int dirhandle, const char* name, std::uint64_t& length,
                     std::string& error) override;
  /// The lock is a named mutex for the directory's full path, as Windows
  /// has no lock on a directory itself.
  int lockwriting(const std::string& directory, bool wait) override;
  void removestaletemps(int lock) override;
  void unlockwriting(int handle) override;
  int beginreplace(const std::string& path, std::string& error) override;
  bool writereplace(int handle, std::string_view data, std::string& error) override;
  /// Windows keeps the old file's security and attributes through
  /// ReplaceFileW; nothing of its ownership is ever lost.
  bool commitreplace(int handle, std::string& error, ownershiplost& lost) override;
  void abandonreplace(int handle) override;
  int openappending(const std::string& path, std::string& error) override;
  bool appendinglength(int handle, std::uint64_t& length, std::string& error) override;
  long readappending(int handle, std::uint64_t offset, char* buffer, std::size_t size,
                     std::string& error) override;
  bool appendbytes(int handle, std::string_view data, std::string& error) override;
  bool cutappending(int handle, std::uint64_t length, std::string& error) override;
  bool syncappending(int handle, std::string& error) override;
  /// The same byte's lock, exclusive.
  bool lockappending(int handle) override;
  void closeappending(int handle) override;
  outputplace placeofoutput(const std::string& path) override;

  /// A replacement in progress: the temporary file beside the target.
  struct replacement {
    void* handle = nullptr;  // nullptr: the slot is free
    std::wstring temp;
    std::wstring target;
    bool targetexists = false;
    int signalslot = -1;  // where Ctrl-C finds the temporary file
  };
  std::vector<void*> inputs;                // nullptr: the slot is free
  std::vector<bool> inputslocked;           // whether each input holds shareinput's lock
  std::vector<void*> appending;             // nullptr: the slot is free
  std::vector<bool> appendinglocked;        // whether each holds lockappending's lock
  std::vector<std::wstring> directories;    // empty: the slot is free
  std::vector<replacement> pending;
  std::vector<void*> locks;                 // nullptr: the slot is free
  std::vector<std::wstring> lockdirectories; // the full path each lock is for
  std::vector<fileidentity> swept;           // directories swept of staged files
  unsigned long tempserial = 0;

 private:
  void unlockinput(int handle);
  /// Sweeps directory (its path, ending in a separator) of killed runs'
  /// staged files, unless this run has already.
  void sweeponce(const std::wstring& directory);
  std::string dirname;  // the working directory's name, when given
};

/// True when name has the form of a temporary bulletin file
/// (".bulletin." and eight letters or digits), as on every platform.
bool istempbulletin(const std::wstring& name);

/// The identity of the file or directory at path, links followed; not
/// known where nothing is there.
fileidentity identityatpath(const std::wstring& path);
