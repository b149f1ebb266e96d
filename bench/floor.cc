// floor: only the system calls a correct dlboard run needs, with no parsing
// and no ranking, to show what the file system alone costs.
//
//   floor [--tuned | --form F] [--dlpath dlpath.txt] [--log download.txt]
//         [--names counted.txt]
//
// Run in the BBS directory that gen made. The log is read in 64 KiB blocks
// (the reads a run must make) and not looked at; the file names of the
// counted lines come from gen's counted.txt. For each name, the directories
// of the dlpath file ('\' read as '/') are tried in order until one gives a
// length, in one of these forms:
//
//   naive     stat(prefix + name) as the existence test; where it succeeds,
//             open, fstat for the length (and the type: a directory opens
//             here), close. The calls a run must make, on whole paths.
//   tuned     (--tuned) every directory opened once as a handle; fstatat
//             relative to it, and openat, fstat, close only where the stat
//             shows a regular file. The best a correct run can do here.
//   openeach  no existence test: openat relative to the handle on every
//             entry, fstat, close where it opens.
//   statopen  stat and open on whole paths for every entry, whether or not
//             the stat found anything (an open per entry on top of the test).
//
// A name holding '/', '\' or ':' is not looked up (its length is 0). Prints
// the number of names, the number found and the sum of the lengths, so the
// work cannot be optimised away and can be checked against gen's figures.

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

// The whole of a small file (the dlpath file, the list of names).
std::string slurp(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("open " + path);
  std::string text;
  char block[65536];
  for (;;) {
    ssize_t got = read(fd, block, sizeof block);
    if (got < 0) fail("read " + path);
    if (got == 0) break;
    text.append(block, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

// The reads of the log, as a run makes them; returns the bytes read.
std::uint64_t readthrough(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("open " + path);
  static char block[65536];
  std::uint64_t bytes = 0;
  for (;;) {
    ssize_t got = read(fd, block, sizeof block);
    if (got < 0) fail("read " + path);
    if (got == 0) break;
    bytes += static_cast<std::uint64_t>(got);
  }
  close(fd);
  return bytes;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

struct directory {
  std::string prefix;  // as written
  int handle = AT_FDCWD;
  std::string stem;  // what follows the prefix's last '/'
};

// The length of what fd names when it is a regular file; fd is closed
// either way. fd < 0 gives false.
bool lengthofopen(int fd, std::uint64_t& length) {
  if (fd < 0) return false;
  struct stat st {};
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  if (regular) length = static_cast<std::uint64_t>(st.st_size);
  return regular;
}

bool naivelength(const std::vector<directory>& dirs, const std::string& name, std::string& path,
                 std::uint64_t& length) {
  struct stat st {};
  for (const directory& dir : dirs) {
    path.assign(dir.prefix).append(name);
    if (stat(path.c_str(), &st) != 0) continue;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (lengthofopen(fd, length)) return true;
  }
  return false;
}

bool openeachlength(const std::vector<directory>& dirs, const std::string& name,
                    std::string& path, std::uint64_t& length) {
  for (const directory& dir : dirs) {
    const char* relative = name.c_str();
    if (!dir.stem.empty()) relative = path.assign(dir.stem).append(name).c_str();
    int fd = openat(dir.handle, relative, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (lengthofopen(fd, length)) return true;
  }
  return false;
}

bool statopenlength(const std::vector<directory>& dirs, const std::string& name,
                    std::string& path, std::uint64_t& length) {
  struct stat st {};
  for (const directory& dir : dirs) {
    path.assign(dir.prefix).append(name);
    bool exists = stat(path.c_str(), &st) == 0;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    if (!exists) {
      close(fd);
      continue;
    }
    if (lengthofopen(fd, length)) return true;
  }
  return false;
}

bool tunedlength(const std::vector<directory>& dirs, const std::string& name, std::string& path,
                 std::uint64_t& length) {
  struct stat st {};
  for (const directory& dir : dirs) {
    const char* relative = name.c_str();
    if (!dir.stem.empty()) relative = path.assign(dir.stem).append(name).c_str();
    if (fstatat(dir.handle, relative, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    int fd = openat(dir.handle, relative, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (lengthofopen(fd, length)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string form = "naive";
  std::string dlpath = "dlpath.txt", log = "download.txt", names = "counted.txt";
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "--tuned") {
      form = "tuned";
    } else if (i + 1 < argc && flag == "--form") {
      form = argv[++i];
    } else if (i + 1 < argc && flag == "--dlpath") {
      dlpath = argv[++i];
    } else if (i + 1 < argc && flag == "--log") {
      log = argv[++i];
    } else if (i + 1 < argc && flag == "--names") {
      names = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: floor [--tuned | --form F] [--dlpath F] [--log F] [--names F]\n");
      return 2;
    }
  }
  using lengthform = bool (*)(const std::vector<directory>&, const std::string&, std::string&,
                              std::uint64_t&);
  lengthform measure = nullptr;
  bool handles = true;
  if (form == "naive") {
    measure = naivelength;
    handles = false;
  } else if (form == "statopen") {
    measure = statopenlength;
    handles = false;
  } else if (form == "tuned") {
    measure = tunedlength;
  } else if (form == "openeach") {
    measure = openeachlength;
  } else {
    std::fprintf(stderr, "floor: forms are naive, tuned, openeach, statopen\n");
    return 2;
  }

  std::vector<directory> dirs;
  for (std::string& prefix : lines(slurp(dlpath))) {
    for (char& c : prefix) {
      if (c == '\\') c = '/';
    }
    directory dir;
    dir.prefix = prefix;
    dir.stem = prefix;
    std::size_t slash = prefix.rfind('/');
    if (handles && slash != std::string::npos) {
      int handle = open(prefix.substr(0, slash + 1).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (handle >= 0) {
        dir.handle = handle;
        dir.stem = prefix.substr(slash + 1);
      }
    }
    dirs.push_back(std::move(dir));
  }

  std::uint64_t logbytes = readthrough(log);
  std::uint64_t count = 0, found = 0, total = 0;
  std::string path;
  for (const std::string& name : lines(slurp(names))) {
    ++count;
    if (name.find_first_of("/\\:") != std::string::npos) continue;
    std::uint64_t length = 0;
    if (measure(dirs, name, path, length)) {
      ++found;
      total += length;
    }
  }
  std::printf("%s logbytes=%" PRIu64 " names=%" PRIu64 " found=%" PRIu64 " totalbytes=%" PRIu64
              "\n",
              form.c_str(), logbytes, count, found, total);
  return 0;
}
