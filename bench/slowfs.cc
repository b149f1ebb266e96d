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
// nothing; requests are served by many threads, and the kernel is told it
// may send look-ups of different names in one directory at once, so
// look-ups made at once wait at once, as on a network share. Writing is
// refused. Unmount with fusermount3 -u MOUNTPOINT.

#define FUSE_USE_VERSION 312

#include <fuse3/fuse.h>
#include <fuse3/fuse_lowlevel.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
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

// The kernel's FUSE protocol, as far as the answer to its first request
// (INIT) goes: every request starts with its length, its operation and
// its number, every answer with its length, its error and the number of
// the request it answers; INIT's answer then holds the major and minor
// version, the read-ahead and the flags granted.
constexpr std::uint32_t fuseinit = 26;
constexpr std::uint32_t fuseparalleldirops = 1u << 18;
constexpr std::size_t requestopcode = 4, requestunique = 8, requesthead = 40;
constexpr std::size_t answerunique = 8, answerhead = 16, initflags = answerhead + 12;

// libfuse 3.14 asks for parallel directory operations in conn->want but
// leaves FUSE_PARALLEL_DIROPS out of the INIT answer it writes, so the
// kernel takes a lock per directory around every look-up and one
// directory's look-ups reach slowfs one at a time. These two hooks sit
// between libfuse and /dev/fuse: the first notes which request is INIT,
// the second adds the flag to INIT's answer. Set once, before any other
// request can arrive (the kernel sends nothing else until INIT is
// answered).
std::atomic<std::uint64_t> initrequest{0};

ssize_t readrequest(int fd, void* buffer, size_t size, void*) {
  ssize_t got = read(fd, buffer, size);
  if (got >= static_cast<ssize_t>(requesthead)) {
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
    std::uint32_t opcode;
    std::memcpy(&opcode, bytes + requestopcode, sizeof opcode);
    if (opcode == fuseinit) {
      std::uint64_t unique;
      std::memcpy(&unique, bytes + requestunique, sizeof unique);
      initrequest.store(unique);
    }
  }
  return got;
}

ssize_t writeanswer(int fd, struct iovec* parts, int count, void*) {
  std::uint64_t init = initrequest.load();
  if (init == 0 || count < 1 || parts[0].iov_len < answerhead) return writev(fd, parts, count);
  std::uint64_t unique;
  std::memcpy(&unique, static_cast<const unsigned char*>(parts[0].iov_base) + answerunique,
              sizeof unique);
  if (unique != init) return writev(fd, parts, count);
  // INIT's answer: the same bytes, flattened, with the flag added.
  std::vector<unsigned char> answer;
  for (int i = 0; i < count; ++i) {
    const unsigned char* part = static_cast<const unsigned char*>(parts[i].iov_base);
    answer.insert(answer.end(), part, part + parts[i].iov_len);
  }
  std::int32_t error;
  std::memcpy(&error, answer.data() + 4, sizeof error);
  if (error == 0 && answer.size() >= initflags + 4) {
    std::uint32_t flags;
    std::memcpy(&flags, answer.data() + initflags, sizeof flags);
    flags |= fuseparalleldirops;
    std::memcpy(answer.data() + initflags, &flags, sizeof flags);
  }
  initrequest.store(0);
  return write(fd, answer.data(), answer.size());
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
  fuse_args args = FUSE_ARGS_INIT(static_cast<int>(fuseargs.size()), fuseargs.data());
  fuse_cmdline_opts options{};
  if (fuse_parse_cmdline(&args, &options) != 0) return 1;
  if (options.show_help || options.show_version || !options.mountpoint) {
    if (!options.mountpoint) std::fprintf(stderr, "slowfs: no mount point\n");
    free(options.mountpoint);
    fuse_opt_free_args(&args);
    return options.mountpoint ? 0 : 2;
  }
  int status = 1;
  fuse* fs = fuse_new(&args, &operations, sizeof operations, &data);
  if (fs) {
    if (fuse_mount(fs, options.mountpoint) == 0) {
      fuse_session* session = fuse_get_session(fs);
      fuse_custom_io hooks{};
      hooks.read = readrequest;
      hooks.writev = writeanswer;
      if (fuse_session_custom_io(session, &hooks, fuse_session_fd(session)) == 0 &&
          fuse_daemonize(options.foreground) == 0 && fuse_set_signal_handlers(session) == 0) {
        if (options.singlethread) {
          status = fuse_loop(fs) == 0 ? 0 : 1;
        } else {
          fuse_loop_config* loop = fuse_loop_cfg_create();
          fuse_loop_cfg_set_clone_fd(loop, static_cast<unsigned>(options.clone_fd));
          fuse_loop_cfg_set_idle_threads(loop, options.max_idle_threads);
          fuse_loop_cfg_set_max_threads(loop, options.max_threads);
          status = fuse_loop_mt(fs, loop) == 0 ? 0 : 1;
          fuse_loop_cfg_destroy(loop);
        }
        fuse_remove_signal_handlers(session);
      }
      fuse_unmount(fs);
    }
    fuse_destroy(fs);
  }
  free(options.mountpoint);
  fuse_opt_free_args(&args);
  return status;
}
