// The real disk: an input opens only when it is a regular file, and
// bulletins are replaced whole: written beside the old file and renamed over
// it, so a failed run leaves every bulletin as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "bulletin/writebulletins.h"
#include "platform/files-posix.h"
#include "platform/signals.h"
#include "platform/staletemps-posix.h"
#include "support/expectedrow.h"
#include "support/fakeconsole.h"
#include "support/fakefiles.h"
#include "support/inprocess.h"
#include "support/scratch.h"

namespace {

const std::string style = "R N B C P G F X\r\n";

// The one row of a user holding every byte.
std::string onlyrow(std::string_view name, std::uint32_t bytes, unsigned char end = fullblock) {
  return expectedrow({1, name, bytes, 1, "100.00", 20, end}, styletokens("R N B C P G F X"));
}

using names = std::vector<std::string>;

mode_t modeof(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

bool islink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string linktext(const std::string& path) {
  std::error_code error;
  return std::filesystem::read_symlink(path, error).string();
}

// A BBS working directory with a graph directory and a configuration read
// up to its style lines; each run writes the users given to it.
struct board {
  scratchdir dir;
  fakefiles files;
  fakeconsole screen;
  configfile config;

  board() {
    dir.mkdir("graph");
    dir.write("dlboard.cfg", configheader + style + style + style);
  }
  std::string graph(std::string_view name = "") const {
    return name.empty() ? dir.path("graph") : dir.path("graph/" + std::string(name));
  }
  int run(const usertable& table, std::uint32_t bulletincount = 1, std::uint32_t toplimit = 10) {
    screen = fakeconsole();
    if (!openatstylelines(config, files, dir.path("dlboard.cfg"))) return -1;
    return writeandreport(config, table, toplimit, bulletincount, graph("dndat"), files, screen);
  }
  // A bulletin message as stderr shows it, with the row after it that names
  // the bulletin and repeats the system's text.
  std::string errorrows(const std::string& message, std::string_view bulletin = "dndat1") const {
    std::string text = message.substr(message.find(":: ") + 3);
    return message + "  \"" + graph(bulletin) + "\": " + text;
  }
  int runone(std::string name, std::uint32_t bytes, std::uint32_t bulletincount = 1) {
    usertable table;
    table.entries.push_back({1, bytes, std::move(name)});
    table.grandtotal = bytes;
    return run(table, bulletincount);
  }
};

struct inputrefusal {
  std::string path;
  std::string error;  // the reason a message shows
  bool missing;       // nothing there at all
};

TEST(openinput, opensOnlyRegularFilesAndSaysWhyNot) {
  scratchdir dir;
  dir.mkdir("adirectory");
  dir.write("plain.txt", "text\r\n");
  ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("plain.txt", dir.path("link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere.txt", dir.path("dangling").c_str()), 0);
  posixfiles files;
  const inputrefusal refusals[] = {
      {dir.path("adirectory"), "Is a directory", false},
      {dir.path("missing"), "No such file or directory", true},
      {dir.path("nowhere/plain.txt"), "No such file or directory", true},
      {dir.path("plain.txt/more"), "Not a directory", false},
      // Someone meant a file to be there: not missing.
      {dir.path("dangling"), "No such file or directory", false},
      {std::string(), "No such file or directory", true},
      {std::string("a\0b", 3), "No such file or directory", true},
      {"/dev/null", "Not a regular file", false},
      {dir.path("fifo"), "Not a regular file", false},
  };
  for (const inputrefusal& r : refusals) {
    inputfailure failure;
    EXPECT_LT(files.openinput(r.path, failure), 0) << r.path;
    EXPECT_EQ(failure.error, r.error) << r.path;
    EXPECT_EQ(failure.missing, r.missing) << r.path;
  }
  for (const std::string& path : {dir.path("plain.txt"), dir.path("link")}) {
    inputfailure failure;
    int handle = files.openinput(path, failure);
    EXPECT_GE(handle, 0) << path;
    if (handle >= 0) files.closeinput(handle);
  }
}

TEST(opendirectory, aDirectoryTheRunMayNotSearchGivesNoHandle) {
  scratchdir dir;
  dir.mkdir("open");
  dir.mkdir("shut");
  dir.write("plain.txt", "text\r\n");
  ASSERT_EQ(chmod(dir.path("shut").c_str(), 0600), 0);
  posixfiles files;
  int handle = files.opendirectory(dir.path("open") + "/");
  EXPECT_GE(handle, 0);
  if (handle >= 0) files.closedirectory(handle);
  EXPECT_LT(files.opendirectory(dir.path("missing/")), 0);
  EXPECT_LT(files.opendirectory(dir.path("plain.txt/")), 0);
  // Root may search any directory; anyone else may not search this one.
  if (geteuid() != 0) {
    EXPECT_LT(files.opendirectory(dir.path("shut/")), 0);
  }
}

// Downloads of 2 GiB and more, as sparse files: a 32-bit build without
// 64-bit file offsets refuses them (EOVERFLOW) or cuts them to 32 bits.
TEST(measureat, filesOf2GiBAndPast4GiBHaveTheirWholeLength) {
  scratchdir dir;
  const std::vector<std::pair<std::string, std::uint64_t>> files = {
      {"TWO.ZIP", 2147483648u}, {"FOUR.ZIP", 4294967296u}, {"FIVE.ZIP", 5368709123u}};
  for (const auto& [name, length] : files) {
    dir.write(name, "");
    ASSERT_EQ(truncate(dir.path(name).c_str(), static_cast<off_t>(length)), 0)
        << name << ": " << std::strerror(errno);
  }
  posixfiles real;
  int base = real.opendirectory(dir.root + "/");
  ASSERT_GE(base, 0);
  for (const auto& [name, length] : files) {
    std::uint64_t got = 0;
    std::string error;
    EXPECT_EQ(real.measureat(base, name.c_str(), got, error), measured::found) << name;
    EXPECT_EQ(got, length) << name;
    got = 0;
    EXPECT_EQ(real.measureat(workingdirhandle, dir.path(name).c_str(), got, error),
              measured::found)
        << name;
    EXPECT_EQ(got, length) << name;
  }
  real.closedirectory(base);
}

TEST(replace, aRerunWithFewerUsersLeavesNoOldRow) {
  board b;
  usertable three;
  three.entries = {{3, 300, "A"}, {2, 200, "B"}, {1, 100, "C"}};
  three.grandtotal = 600;
  ASSERT_EQ(b.run(three), 0);
  ASSERT_EQ(b.dir.read("graph/dndat1"),
            "R  1. NA                   @POS:21@F[B       300F] @POS:32@F[C         3F] "
            "F[P50.00F]@POS:60@G" + blocks(10) + "G\xDB\r\n"
            "R  2. NB                   @POS:21@F[B       200F] @POS:32@F[C         2F] "
            "F[P33.33F]@POS:60@G" + blocks(7) + "G\xDB\r\n"
            "R  3. NC                   @POS:21@F[B       100F] @POS:32@F[C         1F] "
            "F[P16.67F]@POS:60@G\xDB\xDB\xDBG\xDB\r\n");
  EXPECT_EQ(b.runone("A", 300), 0);
  EXPECT_EQ(b.dir.read("graph/dndat1"), onlyrow("A", 300));
  EXPECT_EQ(listing(b.graph()), names{"dndat1"});
}

struct openfailure {
  const char* what;
  void (*prepare)(board&);
  std::string error;
  names rootafter;  // the working directory afterwards
};

TEST(replace, aBulletinThatCannotBeCreatedChangesNothing) {
  const openfailure cases[] = {
      {"no graph directory",
       [](board& b) { std::filesystem::remove(b.graph()); },
       "Error opening bulletin file:: No such file or directory\n", {"dlboard.cfg"}},
      {"graph is a file",
       [](board& b) {
         std::filesystem::remove(b.graph());
         b.dir.write("graph", "not a directory\r\n");
       },
       "Error opening bulletin file:: Not a directory\n", {"dlboard.cfg", "graph"}},
      {"the bulletin is a directory",
       [](board& b) { b.dir.mkdir("graph/dndat1"); },
       "Error opening bulletin file:: Not a regular file\n", {"dlboard.cfg", "graph"}},
      {"a FIFO nobody reads",
       [](board& b) { ASSERT_EQ(mkfifo(b.graph("dndat1").c_str(), 0644), 0); },
       "Error opening bulletin file:: Not a regular file\n", {"dlboard.cfg", "graph"}},
      {"a socket",
       [](board& b) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = b.graph("dndat1");
         ASSERT_LT(path.size(), sizeof address.sun_path) << path;
         path.copy(address.sun_path, path.size());
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
         close(fd);  // the socket file stays
       },
       "Error opening bulletin file:: Not a regular file\n", {"dlboard.cfg", "graph"}},
      {"the running user's link to a device",
       [](board& b) { std::filesystem::create_symlink("/dev/null", b.graph("dndat1")); },
       "Error opening bulletin file:: Not a regular file\n", {"dlboard.cfg", "graph"}},
      {"a link into a missing directory",
       [](board& b) { std::filesystem::create_symlink("../nowhere/dndat1", b.graph("dndat1")); },
       "Error opening bulletin file:: No such file or directory\n", {"dlboard.cfg", "graph"}},
  };
  for (const openfailure& c : cases) {
    board b;
    c.prepare(b);
    std::string before = b.dir.read("graph");
    EXPECT_EQ(b.runone("Ann", 10, 2), 255) << c.what;
    EXPECT_EQ(b.screen.errors, b.errorrows(c.error)) << c.what;
    EXPECT_EQ(b.screen.screen(), "") << c.what;
    EXPECT_FALSE(b.config.file.input.held()) << c.what;
    EXPECT_EQ(listing(b.dir.root), c.rootafter) << c.what;
    if (std::filesystem::is_directory(b.graph())) {
      // Neither bulletin was written, and nothing is left beside them.
      EXPECT_EQ(listing(b.graph()), names{"dndat1"}) << c.what;
      EXPECT_EQ(listing(b.graph("dndat1")), names{}) << c.what;
    } else {
      EXPECT_EQ(b.dir.read("graph"), before) << c.what;
    }
  }
}

TEST(replace, theBulletinsBeforeOneThatCannotBeCreatedAreComplete) {
  board b;
  b.dir.mkdir("graph/dndat2");
  EXPECT_EQ(b.runone("Ann", 10, 3), 255);
  EXPECT_EQ(b.screen.errors, b.errorrows("Error opening bulletin file:: Not a regular file\n", "dndat2"));
  EXPECT_EQ(b.dir.read("graph/dndat1"), onlyrow("Ann", 10));
  EXPECT_EQ(listing(b.graph()), (names{"dndat1", "dndat2"}));
}

struct writefailure {
  const char* what;
  std::string suffix;   // the bulletin whose writes fail
  std::size_t after;    // bytes written before the failure
  bool commit;          // the commit fails instead
  std::size_t users;
};

TEST(replace, aFailingWriteOrCommitLeavesTheOldBulletinWhole) {
  const writefailure cases[] = {
      {"nothing can be written", "dndat1", 0, false, 1},
      {"a write fails part way", "dndat1", 50, false, 1},
      {"a later piece of a long bulletin fails", "dndat1", 100000, false, 2000},
      {"the commit fails", "dndat1", 1000000, true, 1},
      {"the second bulletin fails", "dndat2", 50, false, 1},
  };
  for (const writefailure& c : cases) {
    board b;
    std::string old1 = "the old first bulletin\r\n";
    old1.append(300, '\xDB');
    const std::string old2 = "the old second bulletin\r\n";
    b.dir.write("graph/dndat1", old1);
    b.dir.write("graph/dndat2", old2);
    b.files.failwritesuffix = c.suffix;
    b.files.failwriteafter = c.after;
    b.files.failcommit = c.commit;
    usertable table;
    for (std::size_t u = 0; u < c.users; ++u) {
      std::string name = "U";
      name += std::to_string(u);
      table.entries.push_back({1, static_cast<std::uint32_t>(c.users - u), name});
      table.grandtotal += static_cast<std::uint32_t>(c.users - u);
    }
    EXPECT_EQ(b.run(table, 3, 4294967295u), 255) << c.what;
    EXPECT_EQ(b.screen.errors,
              b.errorrows("Error writing bulletin file:: No space left on device\n", c.suffix))
        << c.what;
    EXPECT_FALSE(b.config.file.input.held()) << c.what;
    if (c.suffix == "dndat2") {
      EXPECT_EQ(b.dir.read("graph/dndat1"), onlyrow("U0", 1)) << c.what;
    } else {
      EXPECT_EQ(b.dir.read("graph/dndat1"), old1) << c.what;
    }
    EXPECT_EQ(b.dir.read("graph/dndat2"), old2) << c.what;
    EXPECT_EQ(listing(b.graph()), (names{"dndat1", "dndat2"})) << c.what;
  }
}

TEST(replace, aNewBulletinThatFailsLeavesNoFile) {
  board b;
  b.files.failwritesuffix = "dndat1";
  b.files.failwriteafter = 20;
  EXPECT_EQ(b.runone("Ann", 10), 255);
  EXPECT_EQ(b.screen.errors, b.errorrows("Error writing bulletin file:: No space left on device\n"));
  EXPECT_EQ(listing(b.graph()), names{});
}

// A bulletin "old" whose replacement by "new" is written but not committed.
struct halfreplaced {
  scratchdir dir;
  posixfiles files;
  std::string error;
  int handle = -1;

  halfreplaced() {
    dir.write("dndat1", "old\r\n");
    handle = files.beginreplace(dir.path("dndat1"), error);
    if (handle >= 0 && !files.writereplace(handle, "new\r\n", error)) {
      files.abandonreplace(handle);
      handle = -1;
    }
  }
};

TEST(replace, aRenameThatFailsRemovesTheTemporaryFile) {
  halfreplaced r;
  ASSERT_GE(r.handle, 0) << r.error;
  // The bulletin turns into a directory before the rename: the rename fails.
  std::filesystem::remove(r.dir.path("dndat1"));
  r.dir.write("dndat1/inside", "x");
  ownershiplost lost;
  EXPECT_FALSE(r.files.commitreplace(r.handle, r.error, lost));
  EXPECT_EQ(r.error, "Is a directory");
  EXPECT_EQ(listing(r.dir.root), names{"dndat1"});
  EXPECT_EQ(r.dir.read("dndat1/inside"), "x");
}

TEST(replace, anAbandonedReplacementLeavesTheTargetAndNoTemporaryFile) {
  halfreplaced r;
  ASSERT_GE(r.handle, 0) << r.error;
  EXPECT_EQ(listing(r.dir.root).size(), 2u);  // the temporary file beside it
  r.files.abandonreplace(r.handle);
  EXPECT_EQ(r.dir.read("dndat1"), "old\r\n");
  EXPECT_EQ(listing(r.dir.root), names{"dndat1"});
}

TEST(replace, aLinkedBulletinIsReplacedWhereItPointsAndTheLinkStays) {
  board b;
  b.dir.write("boards/one", "old one\r\n");
  b.dir.write("boards/two", "old two\r\n");
  b.dir.write("boards/three", "old three\r\n");
  const std::string absolute = b.dir.path("boards/two");
  std::filesystem::create_symlink("../boards/one", b.graph("dndat1"));
  std::filesystem::create_symlink(absolute, b.graph("dndat2"));
  // A link to a link: the chain is followed to its end.
  std::filesystem::create_symlink("../boards/three", b.graph("three"));
  std::filesystem::create_symlink("three", b.graph("dndat3"));
  EXPECT_EQ(b.runone("Ann", 10, 3), 0);
  EXPECT_EQ(b.screen.errors, "");
  const std::string row = onlyrow("Ann", 10);
  // The first row of later bulletins repeats the bar of 20: 0xB2.
  const std::string later = onlyrow("Ann", 10, darkshade);
  EXPECT_EQ(b.dir.read("boards/one"), row);
  EXPECT_EQ(b.dir.read("boards/two"), later);
  EXPECT_EQ(b.dir.read("boards/three"), later);
  EXPECT_TRUE(islink(b.graph("dndat1")));
  EXPECT_TRUE(islink(b.graph("dndat2")));
  EXPECT_TRUE(islink(b.graph("dndat3")));
  EXPECT_TRUE(islink(b.graph("three")));
  EXPECT_EQ(linktext(b.graph("dndat1")), "../boards/one");
  EXPECT_EQ(linktext(b.graph("dndat2")), absolute);
  EXPECT_EQ(linktext(b.graph("dndat3")), "three");
  EXPECT_EQ(listing(b.graph()), (names{"dndat1", "dndat2", "dndat3", "three"}));
  EXPECT_EQ(listing(b.dir.path("boards")), (names{"one", "three", "two"}));
}

TEST(replace, aDanglingLinkCreatesItsTarget) {
  board b;
  b.dir.mkdir("boards");
  std::filesystem::create_symlink("../boards/new", b.graph("dndat1"));
  EXPECT_EQ(b.runone("Ann", 10), 0);
  EXPECT_EQ(b.dir.read("boards/new"), onlyrow("Ann", 10));
  EXPECT_EQ(modeof(b.dir.path("boards/new")), b.files.newfilemode);
  EXPECT_TRUE(islink(b.graph("dndat1")));
  EXPECT_EQ(linktext(b.graph("dndat1")), "../boards/new");
  EXPECT_EQ(listing(b.graph()), names{"dndat1"});
  EXPECT_EQ(listing(b.dir.path("boards")), names{"new"});
}

// A FIFO under a bulletin's name with a reader that never reads, made by
// anyone: the run refuses it at once, writes nothing into it and waits for
// nothing (a bulletin larger than a pipe holds would wait for ever).
TEST(replace, aFifoWithAReaderIsRefusedAndNeverWaitedFor) {
  board b;
  ASSERT_EQ(mkfifo(b.graph("dndat1").c_str(), 0666), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(b.graph("dndat1").c_str(), 4242, 4242), 0);  // another user's
  }
  int reader = open(b.graph("dndat1").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  usertable table;
  for (std::uint32_t u = 0; u < 1000; ++u) {
    std::string name = "U";
    name += std::to_string(u);
    table.entries.push_back({1, 1000 - u, name});
    table.grandtotal += 1000 - u;
  }
  EXPECT_EQ(b.run(table, 1, 1000), 255);
  EXPECT_EQ(b.screen.errors, b.errorrows("Error opening bulletin file:: Not a regular file\n"));
  char got[16];
  EXPECT_EQ(read(reader, got, sizeof got), 0);  // nothing in it, and no writer holds it
  close(reader);
  struct stat st {};
  ASSERT_EQ(lstat(b.graph("dndat1").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(listing(b.graph()), names{"dndat1"});
}

TEST(replace, anExistingBulletinKeepsItsPermissionBits) {
  for (mode_t mode : {0640, 0600, 0604, 0660, 0755}) {
    board b;
    b.dir.write("graph/dndat1", "old\r\n");
    if (chmod(b.graph("dndat1").c_str(), mode) != 0) {
      ADD_FAILURE() << "cannot chmod to " << std::oct << mode;
      continue;
    }
    EXPECT_EQ(b.runone("Ann", 10), 0) << std::oct << mode;
    EXPECT_EQ(b.dir.read("graph/dndat1"), onlyrow("Ann", 10)) << std::oct << mode;
    EXPECT_EQ(modeof(b.graph("dndat1")), mode) << std::oct << mode;
    EXPECT_EQ(listing(b.graph()), names{"dndat1"});
  }
}

TEST(replace, aNewBulletinGetsTheModeOfAnOrdinaryCreate) {
  struct maskcase {
    mode_t mask;
    mode_t mode;
  } const cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {002, 0664}, {0, 0666}};
  for (const maskcase& c : cases) {
    mode_t saved = umask(c.mask);
    {
      board b;  // the files read the mask when they are made
      EXPECT_EQ(b.runone("Ann", 10), 0) << std::oct << c.mask;
      EXPECT_EQ(modeof(b.graph("dndat1")), c.mode) << std::oct << c.mask;
      EXPECT_EQ(listing(b.graph()), names{"dndat1"});
    }
    umask(saved);
  }
}

constexpr uid_t nobody = 65534;

// Runs one bulletin in a child process as the user uid (and its group of
// the same number); returns the exit status, or -1 when the child could not
// become that user. The child's stderr rows come back in errors.
int runas(board& b, uid_t uid, std::string& errors) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(pipefd[0]);
    if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) _exit(99);
    int status = b.runone("Ann", 10);
    ssize_t ignored = write(pipefd[1], b.screen.errors.data(), b.screen.errors.size());
    (void)ignored;
    _exit(status);
  }
  close(pipefd[1]);
  char buffer[256];
  for (ssize_t got; (got = read(pipefd[0], buffer, sizeof buffer)) > 0;) {
    errors.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipefd[0]);
  int wstatus = 0;
  if (pid < 0 || waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) return -1;
  return WEXITSTATUS(wstatus) == 99 ? -1 : WEXITSTATUS(wstatus);
}

int runasnobody(board& b, std::string& errors) { return runas(b, nobody, errors); }

struct refusecase {
  const char* what;
  uid_t owner;  // as root: who owns the bulletin
  mode_t mode;
};

TEST(replace, aBulletinTheRunMayNotWriteIsRefused) {
  const bool root = geteuid() == 0;
  const refusecase cases[] = {
      {"the run's own read-only bulletin", 65534, 0444},
      {"another user's bulletin in a directory the run may write", 0, 0644},
  };
  for (const refusecase& c : cases) {
    if (!root && c.owner == 0) continue;  // only root can make another user's file
    board b;
    const std::string old = "the old bulletin\r\n";
    b.dir.write("graph/dndat1", old);
    if (chmod(b.graph("dndat1").c_str(), c.mode) != 0) {
      ADD_FAILURE() << c.what << ": cannot chmod the bulletin";
      continue;
    }
    int status = 0;
    std::string errors;
    if (root) {
      // The run must not get round the file's permission by renaming over
      // it, so the directory is open to everyone.
      if (chmod(b.dir.root.c_str(), 0755) != 0 || chmod(b.graph().c_str(), 0777) != 0 ||
          chown(b.graph("dndat1").c_str(), c.owner, c.owner) != 0) {
        ADD_FAILURE() << c.what << ": cannot open the directories or give the bulletin away";
        continue;
      }
      status = runasnobody(b, errors);
      if (status == -1) GTEST_SKIP() << "cannot run a child process as the user nobody (65534)";
    } else {
      status = b.runone("Ann", 10);
      errors = b.screen.errors;
    }
    EXPECT_EQ(status, 255) << c.what;
    EXPECT_EQ(errors, b.errorrows("Error opening bulletin file:: Permission denied\n")) << c.what;
    EXPECT_EQ(b.dir.read("graph/dndat1"), old) << c.what;
    EXPECT_EQ(modeof(b.graph("dndat1")), c.mode) << c.what;
    EXPECT_EQ(listing(b.graph()), names{"dndat1"}) << c.what;
  }
}

TEST(replace, rootReplacesAReadOnlyBulletinAndKeepsItsOwnerAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may write a read-only file";
  board b;
  b.dir.write("graph/dndat1", "old\r\n");
  ASSERT_EQ(chmod(b.graph("dndat1").c_str(), 0444), 0);
  ASSERT_EQ(chown(b.graph("dndat1").c_str(), 65534, 65534), 0);
  EXPECT_EQ(b.runone("Ann", 10), 0);
  EXPECT_EQ(b.dir.read("graph/dndat1"), onlyrow("Ann", 10));
  struct stat st {};
  ASSERT_EQ(stat(b.graph("dndat1").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(listing(b.graph()), names{"dndat1"});
}


// A user that is neither the run's nor root.
constexpr uid_t stranger = 4242;

// Makes a symbolic link at (inside the board) holding text, owned by owner.
void makelink(const board& b, const std::string& text, const std::string& at, uid_t owner) {
  std::filesystem::create_symlink(text, b.dir.path(at));
  ASSERT_EQ(lchown(b.dir.path(at).c_str(), owner, owner), 0) << at;
}

// Hands the board's whole tree to uid, links themselves included.
void giveall(const board& b, uid_t uid) {
  ASSERT_EQ(lchown(b.dir.root.c_str(), uid, uid), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(b.dir.root)) {
    ASSERT_EQ(lchown(entry.path().c_str(), uid, uid), 0) << entry.path();
  }
}

struct linkcase {
  const char* what;
  void (*prepare)(board& b, uid_t self);  // self: the user the run runs as
  bool refused;
  const char* reached;  // the file the bulletin lands in when not refused
};

// A link in the bulletins' directory, or that directory itself, is followed
// only when the running user or root owns it, at every hop.
TEST(replace, aLinkIsFollowedOnlyWhenTheRunningUserOrRootOwnsIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make links owned by other users";
  const linkcase cases[] = {
      {"the running user's link",
       [](board& b, uid_t self) { makelink(b, "../boards/one", "graph/dndat1", self); }, false,
       "boards/one"},
      {"root's link",
       [](board& b, uid_t) { makelink(b, "../boards/one", "graph/dndat1", 0); }, false,
       "boards/one"},
      {"another user's link",
       [](board& b, uid_t) { makelink(b, "../boards/one", "graph/dndat1", stranger); }, true, ""},
      {"another user's link at the second hop",
       [](board& b, uid_t self) {
         makelink(b, "hop", "graph/dndat1", self);
         makelink(b, "../boards/one", "graph/hop", stranger);
       },
       true, ""},
      {"another user's link as a directory on the way",
       [](board& b, uid_t self) {
         makelink(b, "via/one", "graph/dndat1", self);
         makelink(b, "../boards", "graph/via", stranger);
       },
       true, ""},
      {"another user's link whose target does not exist",
       [](board& b, uid_t) { makelink(b, "../boards/new", "graph/dndat1", stranger); }, true, ""},
      {"graph itself the running user's link",
       [](board& b, uid_t self) {
         std::filesystem::rename(b.graph(), b.dir.path("GRAPH"));
         makelink(b, "GRAPH", "graph", self);
       },
       false, "GRAPH/dndat1"},
      {"graph itself root's link, through the running user's link",
       [](board& b, uid_t self) {
         std::filesystem::rename(b.graph(), b.dir.path("GRAPH"));
         makelink(b, "GRAPH", "rootlink", 0);
         makelink(b, "rootlink", "graph", self);
       },
       false, "GRAPH/dndat1"},
      {"graph itself another user's link",
       [](board& b, uid_t) {
         std::filesystem::rename(b.graph(), b.dir.path("GRAPH"));
         makelink(b, "GRAPH", "graph", stranger);
       },
       true, ""},
      {"graph the running user's link to another user's link",
       [](board& b, uid_t self) {
         std::filesystem::rename(b.graph(), b.dir.path("GRAPH"));
         makelink(b, "GRAPH", "theirs", stranger);
         makelink(b, "theirs", "graph", self);
       },
       true, ""},
      {"the running user's link inside another user's graph link",
       [](board& b, uid_t self) {
         std::filesystem::rename(b.graph(), b.dir.path("GRAPH"));
         makelink(b, "GRAPH", "graph", stranger);
         makelink(b, "../boards/one", "GRAPH/dndat1", self);
       },
       true, ""},
      {"another user's link inside another user's graph link",
       [](board& b, uid_t) {
         std::filesystem::rename(b.graph(), b.dir.path("GRAPH"));
         makelink(b, "GRAPH", "graph", stranger);
         makelink(b, "../boards/one", "GRAPH/dndat1", stranger);
       },
       true, ""},
  };
  for (uid_t self : {uid_t{0}, nobody}) {
    for (const linkcase& c : cases) {
      board b;
      const std::string old = "the old bulletin\r\n";
      b.dir.write("boards/one", old);
      giveall(b, self);
      c.prepare(b, self);
      const names before = listing(b.dir.path("boards"));
      std::string errors;
      int status = 0;
      if (self == 0) {
        status = b.runone("Ann", 10);
        errors = b.screen.errors;
      } else {
        status = runas(b, self, errors);
        if (status == -1) GTEST_SKIP() << "cannot run a child process as the user nobody";
      }
      std::string label = std::string(c.what) + (self == 0 ? ", run as root" : ", run as nobody");
      if (c.refused) {
        EXPECT_EQ(status, 255) << label;
        EXPECT_EQ(errors, b.errorrows("Error opening bulletin file:: Permission denied\n")) << label;
        EXPECT_EQ(b.dir.read("boards/one"), old) << label;
        EXPECT_EQ(listing(b.dir.path("boards")), before) << label;
      } else {
        EXPECT_EQ(status, 0) << label;
        EXPECT_EQ(errors, "") << label;
        EXPECT_EQ(b.dir.read(c.reached), onlyrow("Ann", 10)) << label;
        EXPECT_EQ(listing(b.dir.path("boards")), names{"one"}) << label;
      }
      // Refused, nothing was made where the links lead: the name is still
      // a link, or there is nothing under it.
      std::error_code ignored;
      EXPECT_TRUE(!c.refused || islink(b.dir.path("graph/dndat1")) ||
                  !std::filesystem::exists(std::filesystem::symlink_status(b.dir.path("graph/dndat1"), ignored)))
          << label;
      for (const std::string& name : listing(b.dir.path("graph/"))) {
        EXPECT_FALSE(istempname(name)) << label << ": " << name;
      }
    }
  }
}

// boardlog's lasting transfer log keeps the bulletins' rule: a link at its
// name, or at its directory's, is followed only when the running user or
// root owns it, so a root run appends nowhere else.
TEST(openappending, followsOnlyTheLinksOfTheRunningUserOrRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make links owned by other users";
  const struct {
    const char* what;
    const char* at;
    const char* text;
    uid_t owner;
    bool refused;
  } cases[] = {
      {"root's link", "graph/download.txt", "../boards/one", 0, false},
      {"another user's link", "graph/download.txt", "../boards/one", stranger, true},
      {"its directory another user's link", "log", "boards", stranger, true},
  };
  for (const auto& c : cases) {
    board b;
    const std::string old = "(D),ANN,01-06-2025,09:14,A.ZIP\r\n";
    b.dir.write("boards/one", old);
    makelink(b, c.text, c.at, c.owner);
    const std::string path = b.dir.path(std::string(c.at) == "log" ? "log/one" : c.at);
    posixfiles files;
    std::string error;
    appendinghandle file = openheldappending(files, path, error);
    if (c.refused) {
      EXPECT_FALSE(file.held()) << c.what;
      EXPECT_EQ(error, "Permission denied") << c.what;
      EXPECT_EQ(b.dir.read("boards/one"), old) << c.what;
      continue;
    }
    ASSERT_TRUE(file.held()) << c.what << ": " << error;
    EXPECT_TRUE(files.appendbytes(file.get(), "(D),BOB,01-06-2025,09:15,B.ZIP\r\n", error));
    file.reset();
    EXPECT_EQ(b.dir.read("boards/one"), old + "(D),BOB,01-06-2025,09:15,B.ZIP\r\n") << c.what;
    EXPECT_TRUE(islink(b.dir.path(c.at))) << c.what;
  }
}

// Links are followed as the kernel follows them: at most 40 in a row.
TEST(replace, aChainOfFortyLinksIsFollowedAndOneOfFortyOneIsRefused) {
  const struct {
    int links;
    int status;
    std::string errors;
  } cases[] = {
      {1, 0, ""},
      {40, 0, ""},
      {41, 255, "Error opening bulletin file:: Too many levels of symbolic links\n"},
  };
  for (const auto& c : cases) {
    board b;
    const std::string old = "the old bulletin\r\n";
    b.dir.write("boards/end", old);
    // dndat1 -> l1 -> l2 ... -> ../boards/end: c.links links in all.
    std::string next = "dndat1";
    for (int i = 1; i < c.links; ++i) {
      std::string name = std::to_string(i);
      name.insert(name.begin(), 'l');
      std::filesystem::create_symlink(name, b.graph(next));
      next = name;
    }
    std::filesystem::create_symlink("../boards/end", b.graph(next));
    EXPECT_EQ(b.runone("Ann", 10), c.status) << c.links;
    EXPECT_EQ(b.screen.errors, c.errors.empty() ? "" : b.errorrows(c.errors)) << c.links;
    EXPECT_EQ(b.dir.read("boards/end"), c.status == 0 ? onlyrow("Ann", 10) : old) << c.links;
    EXPECT_EQ(listing(b.graph()).size(), static_cast<std::size_t>(c.links)) << c.links;
    EXPECT_EQ(listing(b.dir.path("boards")), names{"end"}) << c.links;
  }
}

// A link in /proc names an open file, not a path: it is refused rather than
// read as text.
TEST(replace, aMagicLinkIsRefused) {
  board b;
  const std::string old = "the old bulletin\r\n";
  b.dir.write("boards/victim", old);
  int fd = open(b.dir.path("boards/victim").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string texts[] = {
      "/proc/self/fd/" + std::to_string(fd),
      "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd),
      "/proc/self/root" + b.dir.path("boards/victim"),
      "/proc/self/cwd",
  };
  for (const std::string& text : texts) {
    std::filesystem::remove(b.graph("dndat1"));
    std::filesystem::create_symlink(text, b.graph("dndat1"));
    EXPECT_EQ(b.runone("Ann", 10), 255) << text;
    EXPECT_EQ(b.screen.errors,
              b.errorrows("Error opening bulletin file:: Too many levels of symbolic links\n"))
        << text;
    EXPECT_EQ(b.dir.read("boards/victim"), old) << text;
    EXPECT_EQ(listing(b.dir.path("boards")), names{"victim"}) << text;
  }
  close(fd);
}

// The temporary file's name does not grow with the target's, so a target
// whose name is near the 255-byte limit is still replaced.
TEST(replace, aTargetWithA250ByteNameIsReplaced) {
  for (std::size_t length : {250u, 255u}) {
    board b;
    const std::string name(length, 'n');
    b.dir.write("boards/" + name, "the old bulletin\r\n");
    std::filesystem::create_symlink("../boards/" + name, b.graph("dndat1"));
    EXPECT_EQ(b.runone("Ann", 10), 0) << length;
    EXPECT_EQ(b.screen.errors, "") << length;
    EXPECT_EQ(b.dir.read("boards/" + name), onlyrow("Ann", 10)) << length;
    EXPECT_EQ(listing(b.dir.path("boards")), names{name}) << length;
  }
}

// A bulletin with another hard link gets its new bytes in place, so every
// name of it shows the new bulletin; a write that fails leaves both names
// with the old one.
TEST(replace, aHardLinkedBulletinIsRewrittenInPlace) {
  for (bool failing : {false, true}) {
    board b;
    std::string old = "the old bulletin, longer than the new one\r\n";
    old.append(400, '\xB0');
    b.dir.write("graph/dndat1", old);
    ASSERT_EQ(chmod(b.graph("dndat1").c_str(), 0640), 0);
    b.dir.mkdir("boards");
    std::filesystem::create_hard_link(b.graph("dndat1"), b.dir.path("boards/copy"));
    struct stat before {};
    ASSERT_EQ(stat(b.graph("dndat1").c_str(), &before), 0);
    if (failing) {
      b.files.failwritesuffix = "dndat1";
      b.files.failwriteafter = 20;
    }
    EXPECT_EQ(b.runone("Ann", 10), failing ? 255 : 0) << failing;
    const std::string expected = failing ? old : onlyrow("Ann", 10);
    EXPECT_EQ(b.dir.read("graph/dndat1"), expected) << failing;
    EXPECT_EQ(b.dir.read("boards/copy"), expected) << failing;
    struct stat after {};
    ASSERT_EQ(stat(b.graph("dndat1").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << failing;
    EXPECT_EQ(after.st_nlink, 2u) << failing;
    EXPECT_EQ(after.st_mode & 07777, 0640u) << failing;
    EXPECT_EQ(listing(b.graph()), names{"dndat1"}) << failing;
    EXPECT_EQ(listing(b.dir.path("boards")), names{"copy"}) << failing;
  }
}

// A small file system of its own under a test's directory: a tmpfs of
// the size given, mounted by root, unmounted when it goes.
struct smallfilesystem {
  smallfilesystem(const std::string& at, const char* size) : at(at) {
    const std::string options = std::string("size=") + size;
    mounted = geteuid() == 0 &&
              mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted) why = geteuid() != 0 ? "only root may mount one" : std::strerror(errno);
  }
  ~smallfilesystem() {
    if (mounted) umount2(at.c_str(), MNT_DETACH);
  }
  smallfilesystem(const smallfilesystem&) = delete;
  smallfilesystem& operator=(const smallfilesystem&) = delete;
  // Fills it with one file until only pages pages of 4096 bytes are free.
  bool leave(std::size_t pages) const {
    struct statvfs fs {};
    if (statvfs(at.c_str(), &fs) != 0) return false;
    const std::uint64_t free = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
    const std::uint64_t keep = pages * 4096u;
    if (free < keep) return false;
    int fd = open((at + "/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string chunk(4096, 'f');
    bool done = true;
    for (std::uint64_t left = free - keep; left > 0 && done; left -= chunk.size()) {
      done = write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
    }
    close(fd);
    return done;
  }
  std::string at;
  bool mounted = false;
  std::string why;
};

// 999 users of one byte each: every row " 0.10" with no bar, 96903 bytes,
// 24 pages of 4096 bytes.
usertable equalusers() {
  usertable table;
  for (std::uint32_t u = 1; u <= 999; ++u) {
    char name[8];
    std::snprintf(name, sizeof name, "U%03u", static_cast<unsigned>(u));
    table.entries.push_back({1, 1, name});
    table.grandtotal += 1;
  }
  return table;
}

std::string equalbulletin() {
  std::string text;
  for (std::uint32_t u = 1; u <= 999; ++u) {
    char name[8];
    std::snprintf(name, sizeof name, "U%03u", static_cast<unsigned>(u));
    text += expectedrow({u, name, 1, 1, " 0.10", 0, u == 1 ? darkshade : u == 2 ? mediumshade : lightshade},
                        styletokens("R N B C P G F X"));
  }
  return text;
}

struct fullcase {
  const char* what;
  std::size_t freepages;  // left on the file system before the run
  bool fits;
};

// A hard-linked bulletin is rewritten in place from a copy staged beside
// it: where the disk has room for the copy but not for the bulletin to
// grow, the run stops before an old byte is touched, and both names keep
// the old bulletin whole.
TEST(replace, aHardLinkedBulletinOnAFullDiskKeepsItsOldBytes) {
  const fullcase cases[] = {
      {"room for the staged copy and for the bulletin to grow", 80, true},
      {"room for the staged copy only", 40, false},
  };
  const std::string expected = equalbulletin();
  ASSERT_EQ(expected.size(), 96903u);
  for (const fullcase& c : cases) {
    board b;
    smallfilesystem disk(b.graph(), "1m");
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs on graph: " << disk.why;
    const std::string old = "the old bulletin\r\n";
    b.dir.write("graph/dndat1", old);
    std::filesystem::create_hard_link(b.graph("dndat1"), b.graph("copy"));
    ASSERT_TRUE(disk.leave(c.freepages)) << c.what;
    EXPECT_EQ(b.run(equalusers(), 1, 999), c.fits ? 0 : 255) << c.what;
    const std::string after = c.fits ? expected : old;
    EXPECT_EQ(b.screen.errors,
              c.fits ? "" : b.errorrows("Error writing bulletin file:: No space left on device\n"))
        << c.what;
    EXPECT_TRUE(b.dir.read("graph/dndat1") == after) << c.what << ": " << b.dir.read("graph/dndat1").size()
                                                     << " bytes";
    EXPECT_TRUE(b.dir.read("graph/copy") == after) << c.what;
    EXPECT_EQ(listing(b.graph()), (names{"copy", "dndat1", "filler"})) << c.what;
  }
}

// A signal that ends the run while the new bytes are copied into a
// hard-linked bulletin waits until the copy is whole: the run then ends by
// it, with both names showing the new bulletin and no temporary file left.
TEST(replace, aSignalDuringTheCopyOfAHardLinkedBulletinWaitsUntilItIsWhole) {
  board b;
  std::string old = "the old bulletin, longer than the new one\r\n";
  old.append(400, '\xB0');
  b.dir.write("graph/dndat1", old);
  std::filesystem::create_hard_link(b.graph("dndat1"), b.graph("copy"));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    installsignalcleanup();
    // Into the bulletin itself (the file with two names), half of the
    // first piece goes, then SIGTERM comes.
    b.files.writer = [](int fd, const void* data, std::size_t size) -> long {
      struct stat st {};
      static bool raised = false;
      if (!raised && fstat(fd, &st) == 0 && st.st_nlink > 1 && size > 1) {
        raised = true;
        long half = ::write(fd, data, size / 2);
        raise(SIGTERM);
        return half;
      }
      return ::write(fd, data, size);
    };
    _exit(b.runone("Ann", 10));
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(b.dir.read("graph/dndat1"), onlyrow("Ann", 10));
  EXPECT_EQ(b.dir.read("graph/copy"), onlyrow("Ann", 10));
  EXPECT_EQ(listing(b.graph()), (names{"copy", "dndat1"}));
}

struct systemfault {
  const char* what;
  void (*prepare)(board& b);
  bool oldbulletin;  // a bulletin stands there before the run
  int status;
  std::string errors;
};

// The system calls of a replacement failing where a disk or a file system
// can make them fail: the run reports it, and the bulletin stays as it was.
TEST(replace, aFailingSystemCallLeavesTheOldBulletin) {
  const systemfault cases[] = {
      {"write() takes nothing",
       [](board& b) { b.files.writer = [](int, const void*, std::size_t) -> long { return 0; }; },
       true, 255, "Error writing bulletin file:: No space left on device\n"},
      {"write() fails",
       [](board& b) {
         b.files.writer = [](int, const void*, std::size_t) -> long {
           errno = EIO;
           return -1;
         };
       },
       true, 255, "Error writing bulletin file:: Input/output error\n"},
      {"write() is interrupted, then takes a byte at a time",
       [](board& b) {
         b.files.writer = [](int fd, const void* data, std::size_t) -> long {
           static int calls = 0;
           if (++calls % 3 == 0) {
             errno = EINTR;
             return -1;
           }
           return ::write(fd, data, 1);
         };
       },
       true, 0, ""},
      {"fsync() fails",
       [](board& b) {
         b.files.syncer = [](int) -> int {
           errno = EIO;
           return -1;
         };
       },
       true, 255, "Error writing bulletin file:: Input/output error\n"},
      {"fsync() is not offered by the file system",
       [](board& b) {
         b.files.syncer = [](int) -> int {
           errno = EINVAL;
           return -1;
         };
       },
       true, 0, ""},
      {"close() of the new bulletin fails",
       [](board& b) {
         b.files.closer = [](int fd) -> int {
           ::close(fd);
           errno = EIO;
           return -1;
         };
       },
       true, 255, "Error writing bulletin file:: Input/output error\n"},
      {"close() of the new bulletin runs out of room",
       [](board& b) {
         b.files.closer = [](int fd) -> int {
           ::close(fd);
           errno = ENOSPC;
           return -1;
         };
       },
       true, 255, "Error writing bulletin file:: No space left on device\n"},
      {"fchmod() fails",
       [](board& b) {
         b.files.changemode = [](int, mode_t) -> int {
           errno = EIO;
           return -1;
         };
       },
       true, 255, "Error writing bulletin file:: Input/output error\n"},
      {"fchmod() would fail, but a new bulletin needs none",
       [](board& b) {
         b.files.changemode = [](int, mode_t) -> int {
           errno = EIO;
           return -1;
         };
       },
       false, 0, ""},
  };
  for (const systemfault& c : cases) {
    board b;
    const std::string old = "the old bulletin\r\n";
    if (c.oldbulletin) {
      b.dir.write("graph/dndat1", old);
      ASSERT_EQ(chmod(b.graph("dndat1").c_str(), 0640), 0);
    }
    c.prepare(b);
    EXPECT_EQ(b.runone("Ann", 10), c.status) << c.what;
    EXPECT_EQ(b.screen.errors, c.errors.empty() ? "" : b.errorrows(c.errors)) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(b.dir.read("graph/dndat1"), onlyrow("Ann", 10)) << c.what;
    } else {
      EXPECT_EQ(b.dir.read("graph/dndat1"), old) << c.what;
      EXPECT_EQ(modeof(b.graph("dndat1")), 0640u) << c.what;
    }
    EXPECT_EQ(listing(b.graph()), names{"dndat1"}) << c.what;
  }
}

struct ownercase {
  const char* what;
  uid_t owner;
  gid_t group;
  std::string lost;  // what the warning says was not kept; empty for no warning
  gid_t groupafter;
};

// A run that is not root cannot give the new file another user's
// ownership: it says so in one row, keeps the group where it may, and
// still writes the bulletin.
TEST(replace, anOwnerThatCannotBeKeptIsReported) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's bulletin";
  const ownercase cases[] = {
      {"another user's bulletin in the run's group", stranger, nobody, "owner", nobody},
      {"another user's bulletin in another group", stranger, stranger, "owner and group", nobody},
      {"the run's own bulletin in another group", nobody, stranger, "group", nobody},
      {"the run's own bulletin", nobody, nobody, "", nobody},
  };
  for (const ownercase& c : cases) {
    board b;
    b.dir.write("graph/dndat1", "the old bulletin\r\n");
    giveall(b, nobody);
    ASSERT_EQ(chown(b.graph("dndat1").c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(b.graph("dndat1").c_str(), 0666), 0);
    std::string errors;
    int status = runas(b, nobody, errors);
    if (status == -1) GTEST_SKIP() << "cannot run a child process as the user nobody";
    EXPECT_EQ(status, 0) << c.what;
    std::string warning = "Warning: " + c.lost + " of bulletin file not kept: \"" +
                          b.graph("dndat1") + "\": Operation not permitted\n";
    EXPECT_EQ(errors, c.lost.empty() ? "" : warning) << c.what;
    EXPECT_EQ(b.dir.read("graph/dndat1"), onlyrow("Ann", 10)) << c.what;
    struct stat st {};
    ASSERT_EQ(stat(b.graph("dndat1").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody) << c.what;
    EXPECT_EQ(st.st_gid, c.groupafter) << c.what;
    EXPECT_EQ(st.st_mode & 07777, 0666u) << c.what;
    EXPECT_EQ(listing(b.graph()), names{"dndat1"}) << c.what;
  }
}

// One run at a time: the lock is the bulletins' directory itself.
TEST(lockwriting, aHeldLockIsBusyUntilReleased) {
  scratchdir dir;
  dir.mkdir("graph");
  posixfiles files;
  int other = open(dir.path("graph").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  EXPECT_EQ(files.lockwriting(dir.path("graph"), false), lockbusy);
  close(other);
  int handle = files.lockwriting(dir.path("graph"), false);
  EXPECT_GE(handle, 0);
  // Another run now finds it busy.
  posixfiles another;
  EXPECT_EQ(another.lockwriting(dir.path("graph"), false), lockbusy);
  files.unlockwriting(handle);
  handle = another.lockwriting(dir.path("graph"), true);
  EXPECT_GE(handle, 0);
  another.unlockwriting(handle);
  EXPECT_EQ(files.lockwriting(dir.path("nowhere"), true), lockunavailable);
}

// Sets a POSIX access list on path giving the user uid write and search
// only, beside a mode of 0775. Returns false where the file system has
// none.
bool givewriteandsearch(const std::string& path, uid_t uid) {
  struct entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  struct {
    std::uint32_t version = 2;
    entry entries[5];
  } list{2,
         {{0x01, 7, ~0u}, {0x02, 3, static_cast<std::uint32_t>(uid)}, {0x04, 7, ~0u},
          {0x10, 7, ~0u}, {0x20, 5, ~0u}}};
  return setxattr(path.c_str(), "system.posix_acl_access", &list, sizeof list, 0) == 0;
}

// A run that locks the directory itself makes the lock file too, wherever a
// run of another user may write and search the directory without reading
// it: that run can lock only the file, and would make it at any moment. On
// a directory every writer may read, no file is made. Made, it may be read
// by every user whatever the umask, so every run can open it.
TEST(lockwriting, theLockFileIsMadeWhereSomeWriterMayNotReadTheDirectory) {
  struct modecase {
    const char* what;
    mode_t mode;
    bool acl;       // a user with write and search only, by an access list
    bool lockfile;  // made
  } const cases[] = {
      {"0755", 0755, false, false},
      {"0775", 0775, false, false},
      {"1777", 01777, false, false},
      {"0333", 0333, false, true},
      {"0733", 0733, false, true},
      {"1773", 01773, false, true},
      {"0775, an access list giving a user write and search only", 0775, true, true},
  };
  mode_t mask = umask(077);
  for (const modecase& c : cases) {
    scratchdir dir;
    dir.mkdir("graph");
    ASSERT_EQ(chmod(dir.path("graph").c_str(), c.mode), 0) << c.what;
    if (c.acl && !givewriteandsearch(dir.path("graph"), 65534)) {
      std::printf("skipped \"%s\": no access lists here\n", c.what);
      continue;
    }
    posixfiles files;
    lockhandle lock = holdwritinglock(files, dir.path("graph"), false);
    EXPECT_TRUE(lock.held()) << c.what;
    lock.reset();
    chmod(dir.path("graph").c_str(), 0755);
    EXPECT_EQ(dir.exists("graph/.bulletins.lock"), c.lockfile) << c.what;
    if (c.lockfile) {
      EXPECT_EQ(modeof(dir.path("graph/.bulletins.lock")), 0444u) << c.what;
    }
  }
  umask(mask);
}

// Under the lock, temporary files that killed runs left are removed; one
// still locked by a live writer, and anything not of their form, stays.
TEST(lockwriting, removesTheTemporaryFilesOfKilledRuns) {
  scratchdir dir;
  dir.write("graph/dndat1", "a bulletin\r\n");
  dir.write("graph/.bulletin.AbCd1234", "left by a killed run");
  dir.write("graph/.bulletin.zzzzzzzz", "left by another");
  dir.write("graph/.bulletin.Live0000", "being written");
  dir.write("graph/.bulletin.short", "not of the form");
  dir.write("graph/.bulletin.AbCd12345", "not of the form");
  dir.write("graph/bulletin.AbCd1234", "not of the form");
  dir.mkdir("graph/.bulletin.Direct00");
  std::filesystem::create_symlink("dndat1", dir.path("graph/.bulletin.Linked00"));
  int live = open(dir.path("graph/.bulletin.Live0000").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  const names before = listing(dir.path("graph"));
  posixfiles files;
  {
    lockhandle lock = holdwritinglock(files, dir.path("graph"), false);
    ASSERT_TRUE(lock.held());
    // Taking the lock only takes it; the sweep is a call of its own.
    EXPECT_EQ(listing(dir.path("graph")), before);
    files.removestaletemps(lock.get());
  }
  close(live);
  EXPECT_EQ(listing(dir.path("graph")),
            (names{".bulletin.AbCd12345", ".bulletin.Direct00", ".bulletin.Linked00",
                   ".bulletin.Live0000", ".bulletin.short", "bulletin.AbCd1234", "dndat1"}));
  EXPECT_EQ(dir.read("graph/dndat1"), "a bulletin\r\n");
}

// A killed run's staged file beside any output (boardlog's --out, the
// JSON ranking, a picture) was never removed: only the bulletins' directory
// was swept. The next replacement in a directory removes every staged file
// no writer holds locked, once a run; a live one and any other name stay.
TEST(replace, theNextReplacementInADirectoryRemovesWhatKilledRunsStaged) {
  scratchdir dir;
  dir.write("web/top.json", "yesterday's\n");
  dir.write("web/.bulletin.AbCd1234", "the whole ranking a killed run staged");
  dir.write("web/.bulletin.Live0000", "being written by a run still going");
  dir.write("web/.bulletin.short", "not of the form");
  dir.write("web/bulletin.zzzzzzzz", "not of the form");
  int live = open(dir.path("web/.bulletin.Live0000").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  posixfiles files;
  std::string error;
  replacementhandle first = beginheldreplace(files, dir.path("web/top.json"), error);
  ASSERT_TRUE(first.held()) << error;
  names during = listing(dir.path("web"));
  const names kept{".bulletin.Live0000", ".bulletin.short", "bulletin.zzzzzzzz", "top.json"};
  std::erase_if(during, [&kept](const std::string& name) {
    return std::find(kept.begin(), kept.end(), name) != kept.end();
  });
  ASSERT_EQ(during.size(), 1u);  // its own staged file, live too
  EXPECT_TRUE(istempname(during[0])) << during[0];
  EXPECT_EQ(listing(dir.path("web")).size(), 5u);
  ASSERT_TRUE(files.writereplace(first.get(), "today's\n", error)) << error;
  ownershiplost lost;
  ASSERT_TRUE(commitheldreplace(first, error, lost)) << error;
  // One sweep a run: a bulletin directory of thousands is listed once.
  dir.write("web/.bulletin.Dead0000", "left meanwhile");
  beginheldreplace(files, dir.path("web/top.json"), error).reset();
  EXPECT_TRUE(dir.exists("web/.bulletin.Dead0000"));
  posixfiles nextrun;
  beginheldreplace(nextrun, dir.path("web/top.json"), error).reset();
  close(live);
  EXPECT_EQ(listing(dir.path("web")),
            (names{".bulletin.Live0000", ".bulletin.short", "bulletin.zzzzzzzz", "top.json"}));
  EXPECT_EQ(dir.read("web/top.json"), "today's\n");
}

// The directory a test's seams sweep, as another run does.
std::string sweptdirectory;

void sweepasanotherrun() {
  int dir = open(sweptdirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  sweepstaletemps(dir);
  close(dir);
}

// Another run sweeps the directory at the two moments a staged file holds
// no lock of its own: after it is made and before it is locked, and after
// its checked close and before its rename. Neither costs the replacement
// anything: the first staged file is given up for another, and the lock
// lasts until the rename.
TEST(replace, aSweepWhereAStagedFileIsNotYetOrNoLongerLockedCostsNothing) {
  struct sweepcase {
    const char* what;
    void (*seam)(posixfiles& files);
  } const cases[] = {
      {"between making and locking",
       [](posixfiles& files) {
         files.locker = [](int fd, int operation) {
           static bool swept = false;
           if (!swept) sweepasanotherrun();
           swept = true;
           return ::flock(fd, operation);
         };
       }},
      {"between closing and renaming",
       [](posixfiles& files) {
         files.closer = [](int fd) {
           int closed = ::close(fd);
           sweepasanotherrun();
           return closed;
         };
       }},
  };
  for (const sweepcase& c : cases) {
    scratchdir dir;
    dir.write("web/top.json", "yesterday's\n");
    sweptdirectory = dir.path("web");
    posixfiles files;
    c.seam(files);
    std::string error;
    replacementhandle replacement = beginheldreplace(files, dir.path("web/top.json"), error);
    ASSERT_TRUE(replacement.held()) << c.what << ": " << error;
    ASSERT_TRUE(files.writereplace(replacement.get(), "today's\n", error)) << c.what;
    ownershiplost lost;
    EXPECT_TRUE(commitheldreplace(replacement, error, lost)) << c.what << ": " << error;
    EXPECT_EQ(dir.read("web/top.json"), "today's\n") << c.what;
    EXPECT_EQ(listing(dir.path("web")), names{"top.json"}) << c.what;
  }
}

TEST(replace, theTemporaryFileHasTheFormThatCleaningRemoves) {
  scratchdir dir;
  posixfiles files;
  std::string error;
  int handle = files.beginreplace(dir.path("dndat1"), error);
  ASSERT_GE(handle, 0) << error;
  names during = listing(dir.root);
  ASSERT_EQ(during.size(), 1u);
  EXPECT_TRUE(istempname(during[0])) << during[0];
  files.abandonreplace(handle);
  EXPECT_EQ(listing(dir.root), names{});
}

// Files are opened from the directory the value was made in, whatever now
// stands at its old name.
TEST(workingdirectory, pathsComposedFromItsNameStayInTheDirectoryWhenItIsRenamed) {
  scratchdir dir;
  dir.write("bbs/dlboard.cfg", "the first\r\n");
  posixfiles files(dir.path("bbs"));
  EXPECT_EQ(files.workingdirectory(), dir.path("bbs"));
  std::filesystem::rename(dir.path("bbs"), dir.path("moved"));
  dir.write("bbs/dlboard.cfg", "an impostor\r\n");
  dir.mkdir("bbs/graph");
  dir.mkdir("moved/graph");
  inputfailure failure;
  int input = files.openinput(dir.path("bbs/dlboard.cfg"), failure);
  ASSERT_GE(input, 0) << failure.error;
  char bytes[32] = {};
  std::string error;
  EXPECT_EQ(files.readinput(input, bytes, sizeof bytes, error), 11);
  EXPECT_EQ(std::string(bytes), "the first\r\n");
  files.closeinput(input);
  ownershiplost lost;
  int handle = files.beginreplace(dir.path("bbs/graph/dndat1"), error);
  ASSERT_GE(handle, 0) << error;
  ASSERT_TRUE(files.writereplace(handle, "new\r\n", error)) << error;
  ASSERT_TRUE(files.commitreplace(handle, error, lost)) << error;
  EXPECT_EQ(dir.read("moved/graph/dndat1"), "new\r\n");
  EXPECT_EQ(listing(dir.path("bbs/graph")), names{});
}

}  // namespace
