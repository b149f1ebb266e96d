#pragma once
// An in-memory file system for the unit tests and the fuzz targets: regular files and
// directories held in a map, every handle tracked, faults on request, and a
// record of every path the run wrote to.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files.h"

struct memnode {
  enum class kind { regular, directory, other } type = kind::regular;
  std::string bytes;
  std::uint64_t serial = 0;  // its inode: given when it is made, never again
  std::uint64_t length = 0;  // when not 0, the length it measures (a sparse file's)
};

struct meminput {
  std::string path;
  std::size_t offset = 0;
  bool open = true;
};

struct memoutput {
  std::string target;
  std::string bytes;
  bool open = true;
};

/// A file open to be appended to.
struct memappending {
  std::string path;
  std::size_t written = 0;  // bytes appended through it, for failwriteat
  bool open = true;
  bool locked = false;
};

inline constexpr std::size_t nofault = static_cast<std::size_t>(-1);

/// What the kill seam throws at the change it kills: the run ends there, as
/// a SIGKILL ends it, and nothing it does on the way out changes a file.
struct memkilled {};

struct memfiles : filesystem {
  std::string cwd = "/bbs";
  std::map<std::string, memnode> nodes;  // by normalised absolute path
  /// Symbolic links, by normalised absolute path: what each leads to (an
  /// absolute path, or one relative to the link's directory).
  std::map<std::string, std::string> links;
  std::uint64_t serials = 0;  // the serial of the node made last
  /// Inputs whose identity cannot be asked, as on a file system that tells
  /// none: "Function not implemented".
  bool noidentities = false;

  /// Reads of failreadpath fail once failreadat bytes have been given.
  std::string failreadpath;
  std::size_t failreadat = nofault;
  /// An input at refusepath does not open, nor is a directory there
  /// listed: "Permission denied", as for a run without the right to read
  /// it (tests often run as root).
  std::string refusepath;
  /// Each read gives at most this many bytes (0: as many as asked).
  std::size_t readchunk = 0;
  /// Called before each read of an input with its path: a test's writer
  /// that changes the file while a run reads it (the BBS writing its log).
  std::function<void(const std::string& path)> onread;
  /// Writes of the bulletin that goes to failwritepath fail once failwriteat
  /// bytes have been written to it; with failcommit its commit fails
  /// instead. Either way the error is failerror and the target is unchanged.
  std::string failwritepath;
  std::size_t failwriteat = nofault;
  bool failcommit = false;
  std::string failerror = "No space left on device";

  /// The kill seam: every change a run makes to the files (an append, a
  /// cut or a sync of a file appended to, a write or a commit of a
  /// replacement) is counted in steps, from 1; the one numbered killat
  /// kills the run: an append puts its bytes up to the middle of its last
  /// line, anything
  /// else does nothing, and memkilled is thrown. From then on (killed) no
  /// change reaches a file (each fails, "killed").
  std::size_t killat = nofault;
  std::size_t steps = 0;
  bool killed = false;

  std::vector<meminput> inputs;      // handle = index
  std::vector<bool> sharedinputs;    // whether each input took shareinput's lock
  std::vector<memappending> appendings;  // appending handle = index
  std::vector<std::string> dirs;     // directory handle = index
  std::vector<bool> dirsopen;        // whether each is still open
  std::size_t limit = 1024;          // the handle limit it reports
  /// Directory handles beyond this many open at once are refused with
  /// nohandleleft, as a run out of handles is (0: no such limit); a
  /// directory that is not there is still -1, as the system tells that
  /// without a handle.
  std::size_t mostdirsopen = 0;
  std::vector<memoutput> outputs;    // replacement handle = index
  std::vector<std::string> written;  // every target committed, in order
  std::uint64_t opens = 0;           // openinput calls, whether they open or not
  // Look-ups come from several threads at once; they only read the
  // nodes and directories, and count under this lock.
  std::mutex lookuplock;
  std::uint64_t lookups = 0;         // measureat calls, under lookuplock
  /// The first lock asked for without waiting is busy, as if another run
  /// held it; every other lock is granted.
  bool lockheldbyanother = false;
  /// When lockrefused or locknotheld, what every lock asked for gives.
  int lockfault = 0;
  int locks = 0;                     // locks granted and not yet released
  int sweeps = 0;                    // removestaletemps calls with a lock held
  std::string lockdirectory;         // the directory the last lock was asked for

  /// Adds a regular file (parents become directories).
  void addfile(const std::string& path, std::string bytes);
  /// Adds a regular file that measures length bytes but holds none, as a
  /// sparse file far larger than memory would.
  void addsparsefile(const std::string& path, std::uint64_t length);
  /// Adds a directory (and its parents).
  void adddirectory(const std::string& path);
  /// Adds a second name at path for the regular file at existing: the same
  /// file (its serial) as a hard link is. What is committed to one name
  /// later is not seen through the other.
  void addhardlink(const std::string& path, const std::string& existing);
  /// Adds a node that is neither a file nor a directory (a FIFO, a device).
  void addother(const std::string& path);
  /// Adds a symbolic link at path that leads to target; reads, listings
  /// and identities follow it (and every link in a path), as the system
  /// does.
  void addlink(const std::string& path, const std::string& target);
  /// The normalised absolute form of path against cwd; empty when the path
  /// cannot name anything (a NUL in it).
  std::string absolute(const std::string& path) const;
  /// The same with every link in it followed; empty as well for a loop of
  /// links.
  std::string resolved(const std::string& path) const;
  /// The node path leads to, or nullptr.
  const memnode* find(const std::string& path) const;
  /// The bytes of the regular file at path; "<missing>" when there is none.
  std::string contents(const std::string& path) const;
  /// The names directly inside the directory at path, sorted; none when it
  /// is not a directory.
  std::vector<std::string> listing(const std::string& path) const;
  /// Number of input handles still open.
  std::size_t openinputs() const;
  /// Number of directory handles still open.
  std::size_t opendirectories() const;
  /// Number of replacements begun and neither committed nor abandoned.
  std::size_t openoutputs() const;

  std::string workingdirectory() override;
  int openinput(const std::string& path, inputfailure& failure) override;
  long readinput(int handle, char* buffer, std::size_t size, std::string& error) override;
  void closeinput(int handle) override;
  fileidentity inputidentity(int handle, std::string& error) override;
  int opendirectory(const std::string& path) override;
  void closedirectory(int handle) override;
  listresult listdirectory(const std::string& path, std::vector<std::string>& names,
                           std::string& error) override;
  std::size_t handlelimit() override;
  measured measureat(int dirhandle, const char* name, std::uint64_t& length,
                     std::string& error) override;
  int lockwriting(const std::string& directory, bool wait) override;
  /// Holds no temporary files: only counts the sweep.
  void removestaletemps(int lock) override;
  void unlockwriting(int handle) override;
  int beginreplace(const std::string& path, std::string& error) override;
  bool writereplace(int handle, std::string_view data, std::string& error) override;
  bool commitreplace(int handle, std::string& error, ownershiplost& lost) override;
  void abandonreplace(int handle) override;
  /// Every link followed, as the system follows them.
  outputplace placeofoutput(const std::string& path) override;
  bool inputlength(int handle, std::uint64_t& length, std::string& error) override;
  bool seekinput(int handle, std::uint64_t offset, std::string& error) override;
  bool shareinput(int handle) override;
  /// Makes a file where nothing is; refusepath is refused.
  int openappending(const std::string& path, std::string& error) override;
  bool appendinglength(int handle, std::uint64_t& length, std::string& error) override;
  long readappending(int handle, std::uint64_t offset, char* buffer, std::size_t size,
                     std::string& error) override;
  /// Appends to failwritepath fail once failwriteat bytes have been
  /// appended through the handle, as a replacement's writes do.
  bool appendbytes(int handle, std::string_view data, std::string& error) override;
  bool cutappending(int handle, std::uint64_t length, std::string& error) override;
  bool syncappending(int handle, std::string& error) override;
  bool lockappending(int handle) override;
  void closeappending(int handle) override;
  /// Number of files open to be appended to.
  std::size_t openappendings() const;

 private:
  /// Whether the parent of the absolute path key is a directory; error
  /// says why not.
  bool parentisdirectory(const std::string& key, std::string& error) const;
  /// Counts a change; at killat, kills the run. False once it is killed:
  /// the change is not made.
  bool step();
};
