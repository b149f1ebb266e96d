#pragma once
// The file system of a POSIX host. Every file is opened relative to a
// handle on the working directory taken when the value is made: a path the
// run composed from that directory's name (name + "/" + rest) is opened as
// rest from the handle, so a directory whose name is too long to open whole,
// lies below a directory the user may not search, or is renamed during the
// run still gives its own files. The composed path stays the name shown in
// messages.

#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/writeall.h"

struct posixfiles : filesystem {
  /// Files of the process's working directory.
  posixfiles();
  /// Files of the directory at path, taken as the working directory (its
  /// name is path as given).
  explicit posixfiles(const std::string& path);
  /// Abandons every replacement still pending; closes the directory handle.
  ~posixfiles() override;
  posixfiles(const posixfiles&) = delete;
  posixfiles& operator=(const posixfiles&) = delete;

  std::string workingdirectory() override;
  int openinput(const std::string& path, inputfailure& failure) override;
  long readinput(int handle, char* buffer, std::size_t size, std::string& error) override;
  void closeinput(int handle) override;
  fileidentity inputidentity(int handle, std::string& error) override;
  bool inputlength(int handle, std::uint64_t& length, std::string& error) override;
  bool seekinput(int handle, std::uint64_t offset, std::string& error) override;
  /// A shared flock(2) on the input, which the kernel lets go at its close.
  bool shareinput(int handle) override;
  int opendirectory(const std::string& path) override;
  void closedirectory(int handle) override;
  listresult listdirectory(const std::string& path, std::vector<std::string>& names,
                           std::string& error) override;
  std::size_t handlelimit() override;
  measured measureat(int dirhandle, const char* name, std::uint64_t& length,
                     std::string& error) override;
  int lockwriting(const std::string& directory, bool wait) override;
  void removestaletemps(int lock) override;
  void unlockwriting(int handle) override;
  int beginreplace(const std::string& path, std::string& error) override;
  bool writereplace(int handle, std::string_view data, std::string& error) override;
  bool commitreplace(int handle, std::string& error, ownershiplost& lost) override;
  void abandonreplace(int handle) override;
  int openappending(const std::string& path, std::string& error) override;
  bool appendinglength(int handle, std::uint64_t& length, std::string& error) override;
  long readappending(int handle, std::uint64_t offset, char* buffer, std::size_t size,
                     std::string& error) override;
  bool appendbytes(int handle, std::string_view data, std::string& error) override;
  bool cutappending(int handle, std::uint64_t length, std::string& error) override;
  bool syncappending(int handle, std::string& error) override;
  /// An exclusive flock(2) on the file, against the readers' shared ones.
  bool lockappending(int handle) override;
  void closeappending(int handle) override;
  outputplace placeofoutput(const std::string& path) override;

  /// A replacement in progress. The new bulletin is written to a temporary
  /// file beside the target and renamed over it; a target with other hard
  /// links gets the temporary file's bytes copied into it instead, so its
  /// other names see them. It lets go of what it holds when it goes, its
  /// temporary file included.
  struct replacement {
    replacement() = default;
    replacement(replacement&& other) noexcept;
    replacement& operator=(replacement&& other) noexcept;
    ~replacement();
    int handle = -1;      // where the bulletin's bytes go: the temporary file
    int dir = -1;         // the directory the target is in
    std::string temp;     // the temporary file's name in dir
    std::string target;   // the target's name in dir
    int linked = -1;      // a hard-linked target open for writing, or -1
    int signalslot = -1;  // where a signal finds the temporary file
    bool existed = false;
    struct stat old {};   // the target as it was, when it existed
  };
  std::vector<replacement> pending;
  mode_t newfilemode = 0644;  // what an ordinary create gives under the umask
  /// The write that every bulletin byte goes through, the sync that makes
  /// them reach the disk, the close that ends a commit's handles, the
  /// calls that give a new bulletin the old one's mode and owner, and the
  /// lock that marks a new temporary file as a live one; tests make them
  /// misbehave.
  writecall writer = systemwrite;
  int (*syncer)(int fd) = ::fsync;
  int (*closer)(int fd) = ::close;
  int (*changemode)(int fd, mode_t mode) = ::fchmod;
  int (*changeowner)(int fd, uid_t owner, gid_t group) = ::fchown;
  int (*locker)(int fd, int operation) = ::flock;

 private:
  const char* fromworkingdir(const std::string& path) const;
  /// Notes that the directory handle dir is swept of killed runs' staged
  /// files (see staletemps-posix.h). Returns true when it is a directory
  /// not swept before: one sweep a run is enough.
  bool noteswept(int dir);
  std::vector<std::pair<dev_t, ino_t>> swept;
  // A writing lock held on a directory and on its lock file as well: the
  // directory's handle (the lock's), and the lock file's.
  std::vector<std::pair<int, int>> heldlockfiles;
  std::string dirname;  // as workingdirectory() gives it
  std::string prefix;   // dirname + "/": what composed paths begin with
  int dirhandle = -1;
};

/// True when name has the form of a temporary bulletin file
/// (".bulletin." and eight letters or digits).
bool istempname(const std::string& name);
