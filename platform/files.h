#pragma once
// Every file-system operation of a run goes through this interface: the real
// one (posixfiles, win32files) talks to the system, the tests' fakes wrap it
// to make reads and writes fail part way or keep every file in memory.
// Callers hold what it hands out in the move-only handles at the end, which
// give themselves back when they go, so no way out of a run leaves a file
// open, a replacement pending or the lock held.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The working directory handle used by measureat when a lookup directory has
/// no handle of its own.
inline constexpr int workingdirhandle = -100;

/// What lockwriting gives when it holds no lock: another run holds it (only
/// when not asked to wait); the directory is not there to be opened (the
/// bulletins meet the same problem and report it); the directory is a link
/// the run may not follow (as a bulletin's link: its owner neither the
/// running user nor root); or the directory is there but no way of locking
/// it works.
inline constexpr int lockbusy = -1;
inline constexpr int lockunavailable = -2;
inline constexpr int lockrefused = -3;
inline constexpr int locknotheld = -4;

/// What a replacement could not keep of the old file's ownership: a run that
/// is not root cannot give a file to another user, nor to a group it is not
/// in. error is the system's text for why.
struct ownershiplost {
  bool owner = false;
  bool group = false;
  std::string error;
};

/// Why an input did not open: the system's text for it, and whether there
/// is nothing at all under that name (an optional file is then absent; a
/// symbolic link whose target is missing is not nothing).
struct inputfailure {
  std::string error;
  bool missing = false;
};

/// What tells one file from every other that exists at the same time,
/// whatever path or link names it: the device and inode on POSIX, the
/// volume serial number and file index on Windows. known is false where the
/// system tells nothing, and for a path where there is no file (yet): such
/// an identity is the same as none.
struct fileidentity {
  bool known = false;
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
};

/// Whether a and b are surely one file: both known and equal.
inline bool samefile(const fileidentity& a, const fileidentity& b) {
  return a.known && b.known && a.volume == b.volume && a.file == b.file;
}

/// Where an output's path leads, as beginreplace follows it: the file there
/// (not known where there is none yet, or where the system tells nothing),
/// the directory it is, or would be, put in, and its name there (on Windows
/// in upper case, as the system compares names). Nothing is known of a path
/// that beginreplace would refuse: a link it may not follow, a directory
/// that is not there.
struct outputplace {
  fileidentity file;
  fileidentity directory;
  std::string name;
};

/// Whether two outputs surely land on one file: both on the same file, or
/// both on no file yet under the same name of the same directory.
bool sameplace(const outputplace& a, const outputplace& b);

/// What opendirectory gives when the run is out of handles or memory: a
/// value of its own, none of the lock's, so no handle value means two things.
inline constexpr int nohandleleft = -5;

/// What measureat found of a name.
enum class measured { found, absent, exhausted, failed };

/// What listdirectory found at a path.
enum class listresult { listed, notdirectory, failed };

struct filesystem {
  virtual ~filesystem() = default;

  /// The working directory in full; "." when it cannot be read.
  virtual std::string workingdirectory() = 0;

  /// Opens an input file for reading without blocking. Returns a handle >= 0,
  /// or -1 with failure set when the path is missing, refused, or not a
  /// regular file once links are followed ("Is a directory" for a
  /// directory, "Not a regular file" for a FIFO, socket or device).
  virtual int openinput(const std::string& path, inputfailure& failure) = 0;
  /// Reads up to size bytes. Returns the count read, 0 at the end of the file,
  /// -1 with error set to the system's text when the read fails. Several
  /// threads may read their own inputs at once while no input is opened or
  /// closed.
  virtual long readinput(int handle, char* buffer, std::size_t size, std::string& error) = 0;
  /// Closes an input handle.
  virtual void closeinput(int handle) = 0;
  /// The identity of the file an input handle reads. Not known, with error
  /// set to the system's text, when the system cannot tell.
  virtual fileidentity inputidentity(int handle, std::string& error) = 0;
  /// The length of the file an input handle reads, as it is now. Returns
  /// false with error set to the system's text when it cannot be told.
  virtual bool inputlength(int handle, std::uint64_t& length, std::string& error) = 0;
  /// Moves an input's reading to offset from the file's start: the next
  /// read gives the bytes from there (none past the end). Returns false
  /// with error set when the system cannot.
  virtual bool seekinput(int handle, std::uint64_t offset, std::string& error) = 0;
  /// Waits while a run appends to the file an input reads (it holds
  /// lockappending), then keeps any from starting until the input is
  /// closed, so a reader never meets half a line appended. It keeps no
  /// writer of the file out (the BBS writing its own log goes on). Returns
  /// false where the system gives no such lock: the input is read all the
  /// same.
  virtual bool shareinput(int handle) = 0;

  /// Opens a directory once as a base for measureat. Returns a handle >= 0,
  /// -1 when it is missing, not a directory, or may not be searched, or
  /// nohandleleft when the run is out of handles or memory (the directory
  /// may well be there).
  virtual int opendirectory(const std::string& path) = 0;
  /// Closes a directory handle.
  virtual void closedirectory(int handle) = 0;
  /// Lists the names in the directory at path ("." and ".." left out), in
  /// no particular order, without blocking. Returns listed; notdirectory
  /// when nothing is there or it is no directory (opened as a file it then
  /// says why); failed, with error set to the system's text, when the
  /// directory may not be read or reading it fails.
  virtual listresult listdirectory(const std::string& path, std::vector<std::string>& names,
                                   std::string& error) = 0;
  /// How many file handles the process may hold at once.
  virtual std::size_t handlelimit() = 0;
  /// Looks up name relative to the directory handle (workingdirhandle for
  /// the working directory): found with its length when it is a regular
  /// file that opens; absent when it is missing, not a regular file, or
  /// refused. A failure of the run, not of the file, is never absent:
  /// exhausted when it was out of handles or memory (the same look-up may
  /// succeed with fewer under way), failed for an I/O error; error is then
  /// the system's text. An interrupted call is made again. Several threads
  /// may call it at once while no handle is opened or closed.
  virtual measured measureat(int dirhandle, const char* name, std::uint64_t& length,
                             std::string& error) = 0;

  /// Takes the lock that lets one run at a time write the bulletins of
  /// directory, waiting for it when wait is true. Returns a handle >= 0 for
  /// unlockwriting, lockbusy, lockunavailable, lockrefused or locknotheld.
  virtual int lockwriting(const std::string& directory, bool wait) = 0;
  /// With the lock held, removes the temporary files of the bulletins' form
  /// that runs killed part way left in its directory; one another writer
  /// still holds stays.
  virtual void removestaletemps(int lock) = 0;
  /// Lets the next run write.
  virtual void unlockwriting(int handle) = 0;

  /// Starts writing the file at path (a bulletin): creates a temporary file
  /// beside where path leads. A link at path's last name or at the last name
  /// of its directory (graph), and every link their chains meet, is followed
  /// only when it belongs to the running user or to root, at most 40 in all,
  /// so nobody else's link can send a root run's bytes elsewhere; the rest of
  /// the directory's path is followed as the system follows it. Returns a
  /// handle >= 0, or -1 with error set to the system's text when it cannot
  /// be created, a link is refused ("Permission denied"), path may not be
  /// written, or its name holds something other than a regular file (a
  /// directory, a FIFO, a socket, a device: "Not a regular file", and
  /// nothing is opened or waited for then).
  virtual int beginreplace(const std::string& path, std::string& error) = 0;
  /// Writes all of data. Returns false with error set when it fails.
  virtual bool writereplace(int handle, std::string_view data, std::string& error) = 0;
  /// Gives the new file the old one's owner and mode, makes its bytes reach
  /// the disk, and only then puts it in the target's place. Returns false with
  /// error set when any of that fails; the target is unchanged then and the
  /// temporary file is gone. Returns true with lost saying what of the old
  /// file's owner and group could not be kept (the file then belongs to the
  /// running user, in the old group where it may); nothing lost otherwise.
  virtual bool commitreplace(int handle, std::string& error, ownershiplost& lost) = 0;
  /// Drops a replacement begun with beginreplace; the target is unchanged.
  virtual void abandonreplace(int handle) = 0;

  /// Opens the file at path (boardlog's lasting transfer log) to be read and
  /// appended to, its bytes changed only at the end; a file is made, empty,
  /// where nothing is. Links are followed as for beginreplace (only those
  /// of the running user or root), and what is there must be a regular
  /// file the run may write. Returns a handle >= 0, or -1 with error set to
  /// the system's text ("Permission denied" for a link refused, "Not a
  /// regular file" for a FIFO, a socket, a device, "Is a directory").
  virtual int openappending(const std::string& path, std::string& error) = 0;
  /// The file's length now. Returns false with error set when it cannot be
  /// told.
  virtual bool appendinglength(int handle, std::uint64_t& length, std::string& error) = 0;
  /// Reads up to size bytes from offset. Returns the count read, 0 at the
  /// end, -1 with error set when the read fails.
  virtual long readappending(int handle, std::uint64_t offset, char* buffer, std::size_t size,
                             std::string& error) = 0;
  /// Writes all of data at the file's end. Returns false with error set when
  /// it fails (what was written of it stays, for the caller to cut).
  virtual bool appendbytes(int handle, std::string_view data, std::string& error) = 0;
  /// Cuts the file to length bytes. Returns false with error set when it
  /// fails.
  virtual bool cutappending(int handle, std::uint64_t length, std::string& error) = 0;
  /// Makes the file's bytes reach the disk. Returns false with error set
  /// when they may not have.
  virtual bool syncappending(int handle, std::string& error) = 0;
  /// Waits until no reader holds the file (see shareinput), then keeps new
  /// ones waiting until the handle is closed. Returns false where the system
  /// gives no such lock.
  virtual bool lockappending(int handle) = 0;
  /// Closes the file, letting go of its lock.
  virtual void closeappending(int handle) = 0;
  /// Where beginreplace(path) would write (see outputplace), found without
  /// opening anything for writing or making anything. A file system that
  /// tells nothing (this default) knows nothing of any path.
  virtual outputplace placeofoutput(const std::string& path);
};

/// A handle from a file system that gives itself back (through giveback)
/// when it goes: moved, never copied. One that holds none keeps the value it
/// was made with (-1, or lockbusy and lockunavailable for a lock).
template <void (filesystem::*giveback)(int)>
class heldhandle {
 public:
  heldhandle() = default;
  /// Takes over value, a handle of files when it is >= 0.
  heldhandle(filesystem& files, int value) : owner(&files), value(value) {}
  heldhandle(heldhandle&& other) noexcept
      : owner(other.owner), value(std::exchange(other.value, -1)) {}
  heldhandle& operator=(heldhandle&& other) noexcept {
    if (this != &other) {
      reset();
      owner = other.owner;
      value = std::exchange(other.value, -1);
    }
    return *this;
  }
  heldhandle(const heldhandle&) = delete;
  heldhandle& operator=(const heldhandle&) = delete;
  ~heldhandle() { reset(); }

  /// Whether it holds a handle.
  bool held() const { return value >= 0; }
  /// The handle, or the value it was made with when it holds none.
  int get() const { return value; }
  /// The file system it came from; nullptr for one made empty.
  filesystem* files() const { return owner; }
  /// Gives the handle back now.
  void reset() {
    if (value >= 0 && owner) (owner->*giveback)(value);
    value = -1;
  }
  /// Lets the handle go without giving it back: the caller now does.
  int release() { return std::exchange(value, -1); }

 private:
  filesystem* owner = nullptr;
  int value = -1;
};

/// An open input file, closed when it goes.
using inputhandle = heldhandle<&filesystem::closeinput>;
/// An open directory for measureat, closed when it goes.
using directoryhandle = heldhandle<&filesystem::closedirectory>;
/// A replacement begun and not yet committed, abandoned when it goes.
using replacementhandle = heldhandle<&filesystem::abandonreplace>;
/// The writing lock, let go when it goes.
using lockhandle = heldhandle<&filesystem::unlockwriting>;
/// A file open to be appended to, closed when it goes.
using appendinghandle = heldhandle<&filesystem::closeappending>;

/// files.openinput, held.
inline inputhandle openheldinput(filesystem& files, const std::string& path,
                                 inputfailure& failure) {
  return {files, files.openinput(path, failure)};
}
/// files.opendirectory, held.
inline directoryhandle openhelddirectory(filesystem& files, const std::string& path) {
  return {files, files.opendirectory(path)};
}
/// files.lockwriting, held.
inline lockhandle holdwritinglock(filesystem& files, const std::string& directory, bool wait) {
  return {files, files.lockwriting(directory, wait)};
}
/// files.beginreplace, held.
inline replacementhandle beginheldreplace(filesystem& files, const std::string& path,
                                          std::string& error) {
  return {files, files.beginreplace(path, error)};
}
/// files.openappending, held.
inline appendinghandle openheldappending(filesystem& files, const std::string& path,
                                         std::string& error) {
  return {files, files.openappending(path, error)};
}
/// Commits a held replacement (see commitreplace); it is spent either way.
/// One that holds none fails with the system's text for a bad handle.
bool commitheldreplace(replacementhandle& replacement, std::string& error, ownershiplost& lost);
