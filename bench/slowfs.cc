// slowfs: a read-only pass-through file system whose every look-up answers
// late, as a network share's does, for the slow-share rows of bench/run.
//
//   slowfs [--delay-us N] SOURCE MOUNTPOINT [FUSE options, e.g. -o max_threads=64]
//
// MOUNTPOINT shows the tree under SOURCE. Every name look-up, attribute
// query and open waits N microseconds (default 200) before it is answered;
// reads, directory listings and the rest are passed through at once. The
// kernel is told to cache no entry, no attribute and no missing name, so
// every look-up of a run reaches this program, as on a share that caches
// nothing; requests are served by many threads, so look-ups made at once
// wait at once. Writing is refused. Unmount with fusermount3 -u MOUNTPOINT.

#define FUSE_USE_VERSION 35

#include <fuse3/fuse.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

// Set once in main, before the file system starts; read by every request.
struct share {
  int source = -1;  // the directory passed through, opened once
  long delay = 200;  // microseconds
};

share& thisshare() { return *static_cast<share*>(fuse_get_context()->private_data); }

// The path below the source directory that a FUSE path ("/a/b") names.
const char* below(const char* path) { return path[1] == '\0' ? "." : path + 1; }

void wait() {
  long delay = thisshare().delay;
  if (delay <= 0) return;
  timespec left{delay / 1000000, (delay % 1000000) * 1000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void* slowinit(fuse_conn_info*, fuse_config* config) {
  // Nothing cached in the kernel: every look-up comes here.
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  return fuse_get_context()->private_data;
}

// The kernel's name look-up and its attribute queries both arrive here.
int slowgetattr(const char* path, struct stat* st, fuse_file_info*) {
  wait();
  return fstatat(thisshare().source, below(path), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

int slowreadlink(const char* path, char* buffer, size_t size) {
  if (size == 0) return -EINVAL;
  ssize_t got = readlinkat(thisshare().source, below(path), buffer, size - 1);
  if (got < 0) return -errno;
  buffer[got] = '\0';
  return 0;
}

int slowopen(const char* path, fuse_file_info* file) {
  wait();
  if ((file->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  int fd = openat(thisshare().source, below(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -errno;
  file->fh = static_cast<std::uint64_t>(fd);
  return 0;
}

int slowread(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  ssize_t got = pread(static_cast<int>(file->fh), buffer, size, offset);
  return got < 0 ? -errno : static_cast<int>(got);
}

int slowrelease(const char*, fuse_file_info* file) {
  close(static_cast<int>(file->fh));
  return 0;
}

int slowreaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                fuse_readdir_flags) {
  int fd = openat(thisshare().source, below(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -errno;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    int code = errno;
    close(fd);
    return -code;
  }
  while (dirent* entry = readdir(dir)) {
    if (fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
  }
  closedir(dir);
  return 0;
}

int slowstatfs(const char*, struct statvfs* st) {
  return fstatvfs(thisshare().source, st) == 0 ? 0 : -errno;
}

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: slowfs [--delay-us N] SOURCE MOUNTPOINT [FUSE options]\n"
               "  every look-up, attribute query and open of the tree under SOURCE,\n"
               "  shown at MOUNTPOINT, waits N microseconds (default 200)\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  share data;
  int next = 1;
  if (next < argc && std::string_view(argv[next]) == "--delay-us") {
    if (next + 1 >= argc) usage();
    char* end = nullptr;
    data.delay = std::strtol(argv[next + 1], &end, 10);
    if (*end != '\0' || data.delay < 0) usage();
    next += 2;
  }
  if (argc - next < 2) usage();
  char source[PATH_MAX];
  if (!realpath(argv[next], source)) {
    std::fprintf(stderr, "slowfs: %s: %s\n", argv[next], std::strerror(errno));
    return 1;
  }
  data.source = open(source, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (data.source < 0) {
    std::fprintf(stderr, "slowfs: %s: %s\n", source, std::strerror(errno));
    return 1;
  }
  // Sleeps of a few hundred microseconds must not be stretched by the
  // default 50 µs of timer slack; the request threads inherit this.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

  fuse_operations operations{};
  operations.init = slowinit;
  operations.getattr = slowgetattr;
  operations.readlink = slowreadlink;
  operations.open = slowopen;
  operations.read = slowread;
  operations.release = slowrelease;
  operations.readdir = slowreaddir;
  operations.statfs = slowstatfs;

  // FUSE gets the program name, the mount point and its own options.
  std::vector<char*> fuseargs{argv[0]};
  for (int i = next + 1; i < argc; ++i) fuseargs.push_back(argv[i]);
  std::string fsname = std::string("-ofsname=slowfs:") + source;
  fuseargs.push_back(fsname.data());
  return fuse_main(static_cast<int>(fuseargs.size()), fuseargs.data(), &operations, &data);
}
