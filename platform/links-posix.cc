#include "platform/links-posix.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/filecalls-posix.h"

namespace {

// The kernel's own limit on the links one path may pass through.
constexpr int mostlinkhops = 40;

// Replaces the directory handle dir by the directory name in it.
int enter(int& dir, const char* name) {
  int next = openname(dir, name, O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (next < 0) return errno;
  (void)close(dir);  // a directory handle: nothing to lose
  dir = next;
  return 0;
}

int readlinktext(int dir, const char* name, off_t size, std::string& text) {
  // The link may change while it is read: a text that fills the buffer may
  // have been cut, so the buffer grows until it does not.
  std::size_t room = static_cast<std::size_t>(size > 0 ? size : 255) + 1;
  for (;;) {
    text.assign(room, '\0');
    ssize_t length = readlinkat(dir, name, text.data(), text.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) < room) {
      text.resize(static_cast<std::size_t>(length));
      return 0;
    }
    room *= 2;
  }
}

}  // namespace

// The kernel would follow any link; a root run must not, or whoever may
// write the bulletins' directory could plant a link that makes it write any
// file on the system. So the walk is done here, one name at a time through
// directory handles, and the kernel never follows a link unchecked. Magic
// links in /proc are refused as the kernel's own refusing walk refuses them
// (ELOOP): their text is no path.
int followbulletinlinks(int& dir, std::string& name) {
  const uid_t self = geteuid();
  int hops = 0;
  std::deque<std::string> ahead{name};
  while (!ahead.empty()) {
    std::string part = std::move(ahead.front());
    ahead.pop_front();
    const bool last = ahead.empty();
    if (part.empty() || part == "." || part == "..") {
      // A chain that ends in a directory's own name ("../", ".") names a
      // directory: no bulletin can be written there.
      if (last) return EISDIR;
      if (part == "..") {
        if (int code = enter(dir, "..")) return code;
      }
      continue;
    }
    struct stat st {};
    if (fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) {
        name = part;
        return 0;
      }
      return errno;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++hops > mostlinkhops || onprocessfiles(dir)) return ELOOP;
      if (st.st_uid != self && st.st_uid != 0) return EACCES;
      std::string text;
      if (int code = readlinktext(dir, part.c_str(), st.st_size, text)) return code;
      if (text.empty()) return ENOENT;
      if (text.front() == '/') {
        int root = openname(AT_FDCWD, "/", O_DIRECTORY | O_CLOEXEC);
        if (root < 0) return errno;
        (void)close(dir);
        dir = root;
      }
      // The link's names come next, before the rest of the walk.
      std::deque<std::string> parts;
      for (std::size_t start = 0;;) {
        std::size_t slash = text.find('/', start);
        parts.push_back(text.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
      if (text.front() == '/') parts.pop_front();
      ahead.insert(ahead.begin(), parts.begin(), parts.end());
      continue;
    }
    if (last) {
      name = part;
      return 0;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    if (int code = enter(dir, part.c_str())) return code;
  }
  return EISDIR;  // not reached: the last name always returns above
}

// The last name of the directory (graph) is one that whoever may write the
// BBS directory can make, so a link there is followed only as a bulletin's
// own link is (its owner the running user or root).
int openbulletindirectory(int base, std::string directory, int& dir) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  std::size_t slash = directory.rfind('/');
  std::string last = slash == std::string::npos ? directory : directory.substr(slash + 1);
  std::string parent = slash == std::string::npos ? "."
                       : slash == 0               ? "/"
                                                  : directory.substr(0, slash);
  if (last.empty() || last == "." || last == "..") parent = directory;
  dir = openname(base, parent.c_str(), O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  if (parent == directory) return 0;
  if (int code = followbulletinlinks(dir, last)) return code;
  return enter(dir, last.c_str());
}

int openoutputplace(int base, const std::string& path, int& dir, std::string& name) {
  std::size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return EISDIR;
  if (int code = openbulletindirectory(base, directory, dir)) return code;
  return followbulletinlinks(dir, name);
}
