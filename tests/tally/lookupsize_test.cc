#include "tally/lookupsize.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/pathstyle.h"
#include "support/fakefiles.h"
#include "support/scratch.h"
#include "support/tallies.h"

namespace {

constexpr std::uint64_t childfailed = ~std::uint64_t{0};

// A tree of download directories:
//   a/GAME.ZIP 100 bytes          b/GAME.ZIP 200 bytes
//   bGAME.ZIP 300 bytes (what the prefix "b" without '/' leads to)
//   d/GAME.ZIP a directory        z/GAME.ZIP 0 bytes
//   f/GAME.ZIP a FIFO             l/GAME.ZIP a link to b/GAME.ZIP
//   dl/GAME.ZIP a dangling link   ld/GAME.ZIP a link to a directory
//   a/" GAME.ZIP" 11 bytes        "sp "/GAME.ZIP 12 bytes
//   x 5 bytes, and in a/ the files "..\x" and "C:x", 6 and 7 bytes
//   t/TEXT.TXT CR LF text with a Ctrl-Z and bytes after it
// On Windows a link or a FIFO is not a user's to make, and "..\x" and
// "C:x" are no file names: those parts of the tree are POSIX's alone.
struct tree {
  scratchdir dir;
  fakefiles files;

  tree() {
    dir.write("a/GAME.ZIP", std::string(100, 'a'));
    dir.write("b/GAME.ZIP", std::string(200, 'b'));
    dir.write("bGAME.ZIP", std::string(300, 'c'));
    dir.mkdir("d/GAME.ZIP");
    dir.write("z/GAME.ZIP", "");
    dir.write("a/ GAME.ZIP", std::string(11, 's'));
    dir.write("sp /GAME.ZIP", std::string(12, 's'));
    dir.write("x", std::string(5, 'x'));
    dir.write("t/TEXT.TXT", "one\r\ntwo\r\n\x1athree\r\n");
#ifndef _WIN32
    dir.mkdir("f");
    mkfifo(dir.path("f/GAME.ZIP").c_str(), 0644);
    dir.mkdir("l");
    symlink("../b/GAME.ZIP", dir.path("l/GAME.ZIP").c_str());
    dir.mkdir("dl");
    symlink("../nowhere/GAME.ZIP", dir.path("dl/GAME.ZIP").c_str());
    dir.mkdir("ld");
    symlink("../d/GAME.ZIP", dir.path("ld/GAME.ZIP").c_str());
    dir.write("a/..\\x", std::string(6, 'x'));
    dir.write("a/C:x", std::string(7, 'x'));
#endif
  }
  // Prefixes written "@/..." stand for the scratch directory's path.
  void list(dirlist& result, const std::vector<std::string>& prefixes) {
    for (const std::string& prefix : prefixes) {
      std::string full = prefix.starts_with("@/") ? dir.root + prefix.substr(1) : prefix;
      adddirentry(result, files, full);
    }
  }
  std::uint64_t lookupin(const std::vector<std::string>& prefixes, std::string_view name) {
    dirlist entries;
    list(entries, prefixes);
    return lookup(entries, name);
  }
  std::uint64_t lookup(const dirlist& entries, std::string_view name) {
    return lookedup(entries, files, name);
  }
};

struct lookupcase {
  const char* what;
  std::vector<std::string> prefixes;
  std::string name;
  std::uint32_t length;
  std::uint64_t asks;  // measureat calls made
};

// Looks name up in a fresh tree through the case's prefixes.
void check(const lookupcase& c) {
  tree t;
  dirlist entries;
  t.list(entries, c.prefixes);
  EXPECT_EQ(t.lookup(entries, c.name), c.length) << c.what;
  EXPECT_EQ(t.files.lookups, c.asks) << c.what;
  EXPECT_LE(t.files.lookups, c.prefixes.size()) << c.what;
}

// Windows takes names as DOS did: case does not count, and blanks at the
// end of a name are not part of it.
TEST(lookupsize, searchesTheEntriesInOrder) {
  const lookupcase cases[] = {
      {"first entry wins", {"@/a/", "@/b/"}, "GAME.ZIP", 100, 1},
      {"the other order", {"@/b/", "@/a/"}, "GAME.ZIP", 200, 1},
      {"missing, then found", {"@/none/", "@/c/", "@/b/"}, "GAME.ZIP", 200, 3},
      {"nowhere", {"@/none/", "@/c/"}, "GAME.ZIP", 0, 2},
      {"no entries", {}, "GAME.ZIP", 0, 0},
      {"a directory named like the file", {"@/d/", "@/b/"}, "GAME.ZIP", 200, 2},
      {"a 0-byte file stops the search", {"@/z/", "@/b/"}, "GAME.ZIP", 0, 1},
      {"no separator: b + GAME.ZIP", {"@/b", "@/a/"}, "GAME.ZIP", 300, 1},
      {"no separator, no such file", {"@/a", "@/b/"}, "GAME.ZIP", 200, 2},
      {"a trailing blank is kept", {"@/a/ ", "@/b/"}, "GAME.ZIP", 11, 1},
      {"two trailing blanks", {"@/b/  ", "@/a/"}, "GAME.ZIP", 100, 2},
      {"a doubled separator", {"@//b//"}, "GAME.ZIP", 200, 1},
      {"an empty name is the entry itself", {"@/a/", "@/b/"}, "", 0, 2},
      {"an entry naming a file, empty name", {"@/a/GAME.ZIP"}, "", 100, 1},
      hostdospaths ? lookupcase{"the name is not trimmed: Windows drops a trailing blank",
                                {"@/a/"}, "GAME.ZIP ", 100, 1}
                   : lookupcase{"the name is not trimmed", {"@/a/"}, "GAME.ZIP ", 0, 1},
      hostdospaths ? lookupcase{"case is kept: Windows does not tell case apart",
                                {"@/a/"}, "game.zip", 100, 1}
                   : lookupcase{"case is kept", {"@/a/"}, "game.zip", 0, 1},
      {"CR LF text: every byte counts", {"@/t/"}, "TEXT.TXT", 18, 1},
      {"a name climbing out", {"@/a/"}, "../x", 0, 0},
      {"a DOS name climbing out", {"@/a/"}, "..\\x", 0, 0},
      {"a drive name", {"@/a/"}, "C:x", 0, 0},
      {"a name with a directory", {"@/"}, "b/GAME.ZIP", 0, 0},
      {"a name with a NUL", {"@/a/"}, std::string("GAME.ZIP\0", 9), 0, 0},
      {"a prefix with a NUL", {std::string("@/a/\0", 5), "@/b/"}, "GAME.ZIP", 200, 1},
  };
  for (const lookupcase& c : cases) check(c);
}

TEST(lookupsize, aDirectoryWhoseNameEndsInABlankIsItsOwn) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows makes no directory whose name ends in a blank: it drops the blank";
#endif
  check({"a directory whose name ends in a blank", {"@/sp/", "@/sp /"}, "GAME.ZIP", 12, 2});
}

TEST(lookupsize, linksAreFollowedAndFifosAndDevicesPassedOver) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs, /dev and links a user makes are POSIX's; Windows devices by name are "
                  "passed over in win32files.devicesAndDirectoriesNeverOpenNorMeasure";
#endif
  const lookupcase cases[] = {
      {"a FIFO is passed over", {"@/f/", "@/b/"}, "GAME.ZIP", 200, 2},
      {"a device is passed over", {"/dev/", "@/b/"}, "null", 0, 2},
      {"a link to a file is followed", {"@/l/", "@/a/"}, "GAME.ZIP", 200, 1},
      {"a dangling link", {"@/dl/", "@/a/"}, "GAME.ZIP", 100, 2},
      {"a link to a directory", {"@/ld/", "@/a/"}, "GAME.ZIP", 100, 2},
  };
  for (const lookupcase& c : cases) check(c);
}

TEST(lookupsize, lengthsPast4GiBAreWhole) {
  tree t;
  // Sparse files, which every host's file system can hold.
  std::error_code error;
  t.dir.write("a/HUGE.ZIP", "");
  std::filesystem::resize_file(t.dir.path("a/HUGE.ZIP"), (std::uintmax_t{1} << 32) + 5, error);
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(t.lookupin({"@/a/"}, "HUGE.ZIP"), 4294967301u);
  t.dir.write("a/DVD.ISO", "");
  std::filesystem::resize_file(t.dir.path("a/DVD.ISO"), 4700000000u, error);
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(t.lookupin({"@/a/"}, "DVD.ISO"), 4700000000u);
}

TEST(lookupsize, everyCallAsksTheFileSystemAnew) {
  tree t;
  dirlist entries;
  t.list(entries, {"@/a/", "@/b/"});
  EXPECT_EQ(t.lookup(entries, "GAME.ZIP"), 100u);
  t.dir.write("a/GAME.ZIP", std::string(150, 'a'));
  EXPECT_EQ(t.lookup(entries, "GAME.ZIP"), 150u);
  ASSERT_TRUE(std::filesystem::remove(t.dir.path("a/GAME.ZIP")));
  EXPECT_EQ(t.lookup(entries, "GAME.ZIP"), 200u);
  t.dir.write("a/NEW.ZIP", "new");
  EXPECT_EQ(t.lookup(entries, "NEW.ZIP"), 3u);
}

TEST(lookupsize, leavesNoFileOpen) {
  tree t;
  dirlist entries;
  t.list(entries, {"@/f/", "@/d/", "@/z/", "@/t/", "@/b/"});
  int before = openhandles();
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(t.lookup(entries, "GAME.ZIP"), 0u);
    ASSERT_EQ(t.lookup(entries, "TEXT.TXT"), 18u);
    ASSERT_EQ(t.lookup(entries, "MISSING"), 0u);
  }
  EXPECT_EQ(openhandles(), before);
}

#ifdef _WIN32
// Runs work with the working directory at path and gives back the number it
// returned; childfailed when the directory could not be entered. There is
// no fork on Windows: the test's own process goes there and comes back
// (each test runs in a process of its own, on one thread).
std::uint64_t inworkingdir(const std::string& path, const std::function<std::uint64_t()>& work) {
  std::error_code error;
  std::filesystem::path before = std::filesystem::current_path(error);
  std::filesystem::current_path(path, error);
  if (error) return childfailed;
  std::uint64_t value = work();
  std::filesystem::current_path(before, error);
  return error ? childfailed : value;
}
#else
// Runs work in a child process (so it may change its working directory or
// its user) and gives back the number it returned; childfailed when the
// child could not report.
std::uint64_t inchild(const std::function<std::uint64_t()>& work) {
  int channel[2];
  if (pipe(channel) != 0) return childfailed;
  pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    std::uint64_t value = work();
    ssize_t put = write(channel[1], &value, sizeof value);
    _exit(put == sizeof value ? 0 : 1);
  }
  close(channel[1]);
  std::uint64_t value = childfailed;
  if (pid < 0 || read(channel[0], &value, sizeof value) != sizeof value) value = childfailed;
  close(channel[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return value;
}

// Runs work in a child process whose working directory is path.
std::uint64_t inworkingdir(const std::string& path, const std::function<std::uint64_t()>& work) {
  return inchild([&]() -> std::uint64_t {
    if (chdir(path.c_str()) != 0) return childfailed;
    return work();
  });
}
#endif

TEST(lookupsize, emptyAndRelativePrefixesStartAtTheWorkingDirectory) {
  tree t;
  t.dir.write("cwd/GAME.ZIP", std::string(400, 'w'));
  t.dir.write("cwd/sub/GAME.ZIP", std::string(401, 'w'));
  t.dir.write("cwd/subGAME.ZIP", std::string(402, 'w'));
  struct relativecase {
    const char* what;
    std::vector<std::string> prefixes;
    std::uint64_t length;
  } const cases[] = {
      {"an empty prefix", {"", "@/b/"}, 400},
      {"an empty prefix after a miss", {"@/none/", "", "@/b/"}, 400},
      {"an empty prefix after a hit", {"@/b/", ""}, 200},
      {"a relative directory", {"sub/", ""}, 401},
      {"a relative prefix without a separator", {"sub", ""}, 402},
      {"a dot", {"./", "@/b/"}, 400},
      {"a relative directory that is missing", {"nosub/", "@/a/"}, 100},
  };
  for (const relativecase& c : cases) {
    std::uint64_t got = inworkingdir(t.dir.path("cwd"), [&]() -> std::uint64_t {
      // A run's files take the working directory it starts in.
      fakefiles files;
      dirlist entries;
      for (const std::string& prefix : c.prefixes) {
        std::string full = prefix.starts_with("@/") ? t.dir.root + prefix.substr(1) : prefix;
        adddirentry(entries, files, full);
      }
      return lookedup(entries, files, "GAME.ZIP");
    });
    EXPECT_EQ(got, c.length) << c.what;
  }
}

TEST(lookupsize, aFileThatCannotBeOpenedForWantOfHandlesIsNotMissing) {
  // With every handle of the process taken, the file that is there cannot
  // be opened to be measured: the look-up says so, naming the path it
  // asked for, instead of passing on to the next directory. A name that is
  // nowhere needs no handle to be found missing.
#ifdef _WIN32
  GTEST_SKIP() << "a process's handles are not a small number to exhaust on Windows";
#else
  tree t;
  std::uint64_t got = inchild([&]() -> std::uint64_t {
    fakefiles files;
    dirlist entries;
    adddirentry(entries, files, t.dir.root + "/a/");
    adddirentry(entries, files, t.dir.root + "/b/");
    while (dup(0) >= 0) {
    }
    if (errno != EMFILE) return childfailed;
    std::string path;
    std::uint64_t length = 7;
    lookupfailure failure;
    std::uint64_t seen = 0;
    if (lookupsize(entries, files, "GAME.ZIP", path, length, failure) == lookupstatus::exhausted &&
        failure.path == t.dir.root + "/a/GAME.ZIP" && failure.error == "Too many open files") {
      seen |= 1;
    }
    if (lookupsize(entries, files, "NONE.ZIP", path, length, failure) == lookupstatus::answered &&
        length == 0) {
      seen |= 2;
    }
    return seen;
  });
  EXPECT_EQ(got, 3u);
#endif
}

TEST(lookupsize, aFileThatDoesNotOpenIsPassedOver) {
  tree t;
  t.dir.write("p/GAME.ZIP", std::string(50, 'p'));
#ifdef _WIN32
  // What does not open on Windows: a file another program holds without
  // sharing it, as an upload still being written is held.
  HANDLE held = CreateFileW(std::filesystem::path(t.dir.path("p/GAME.ZIP")).wstring().c_str(),
                            GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(t.lookupin({"@/p/", "@/b/"}, "GAME.ZIP"), 200u);
  EXPECT_EQ(t.lookupin({"@/p/"}, "GAME.ZIP"), 0u);
  CloseHandle(held);
  EXPECT_EQ(t.lookupin({"@/p/", "@/b/"}, "GAME.ZIP"), 50u);
#else
  ASSERT_EQ(chmod(t.dir.path("p/GAME.ZIP").c_str(), 0), 0);
  // As root every file opens, so the look-up runs as nobody then.
  bool asroot = geteuid() == 0;
  if (asroot) {
    ASSERT_EQ(chmod(t.dir.root.c_str(), 0755), 0);
  }
  constexpr std::uint64_t unreachable = childfailed - 1;
  auto asuser = [&](std::vector<std::string> prefixes) {
    return inchild([&]() -> std::uint64_t {
      if (asroot && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
        return childfailed;
      }
      if (access(t.dir.path("b/GAME.ZIP").c_str(), R_OK) != 0) return unreachable;
      if (access(t.dir.path("p/GAME.ZIP").c_str(), R_OK) == 0) return childfailed;
      return t.lookupin(prefixes, "GAME.ZIP");
    });
  };
  // The child can look up at all: as root, nobody must reach the scratch
  // directory, which a private TMPDIR can prevent.
  std::uint64_t reachable = asuser({"@/b/"});
  if (asroot && reachable == unreachable) {
    GTEST_SKIP() << "user nobody cannot reach " << t.dir.root << " (set TMPDIR to a directory "
                 << "every user may search to run this as root)";
  }
  EXPECT_EQ(reachable, 200u);
  EXPECT_EQ(asuser({"@/p/", "@/b/"}), 200u);
  EXPECT_EQ(asuser({"@/p/"}), 0u);
#endif
}

}  // namespace
