// Bulletins are replaced whole: written beside the old file and renamed over
// it, so a failed run leaves every bulletin as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bulletin/writebulletins.h"
#include "platform/posixfiles.h"
#include "support/fakeconsole.h"
#include "support/fakefiles.h"
#include "support/scratch.h"

namespace {

// These are the five lines that board::run reads past, in this order: a number, two paths and two
// numbers. The three style lines follow them in the file.
const std::string header = "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n1\r\n";
const std::string style = "R N B C P G F X\r\n";

std::string blocks(std::size_t n) { return std::string(n, '\xDB'); }

// The one row of a user holding every byte.
std::string onlyrow(std::string_view name, std::uint32_t bytes) {
  // The name is padded to 19 columns and the byte figure right-aligned in 10, which is enough for
  // the largest 32-bit value. A name longer than 19 would make the subtraction wrap round. With
  // one user the share is 100.00 and the bar has all 20 blocks, so the row is 119 bytes long
  // whatever the name.
  std::string figure = std::to_string(bytes);
  return "R  1. N" + std::string(name) + std::string(19 - name.size(), ' ') + " @POS:21@F[B" +
         std::string(10 - figure.size(), ' ') + figure +
         "F] @POS:32@F[C         1F] F[P100.00F]@POS:60@G" + blocks(20) + "G\xDB\r\n";
}

using names = std::vector<std::string>;

mode_t modeof(const std::string& path) {
  struct stat st {};
  // The link is followed, so this is the mode of the file it points to. A file that cannot be
  // examined gives 0, which no test expects as a mode.
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

bool islink(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, so a dangling link still counts as one.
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
    dir.write("dlboard.cfg", header + style + style + style);
  }
  std::string graph(std::string_view name = "") const {
    return name.empty() ? dir.path("graph") : dir.path("graph/" + std::string(name));
  }
  int run(const usertable& table, std::uint32_t bulletincount = 1, std::uint32_t toplimit = 10) {
    // A fresh console for each run, so the errors a test reads come from its last run only.
    screen = fakeconsole();
    // The -1 is neither the 0 of a good run nor the 255 of a reported fault, so an unreadable
    // configuration cannot be taken for either.
    if (!openconfig(config, files, dir.path("dlboard.cfg"))) return -1;
    std::uint32_t number = 0;
    std::string path;
    // The five header lines are read only to bring the configuration to its first style line,
    // where writebulletins starts. Their values are dropped: the limits come from the arguments
    // instead.
    readnumberline(config, number);
    readpathline(config, path);
    readpathline(config, path);
    readnumberline(config, number);
    readnumberline(config, number);
    bulletinoutcome outcome =
        writebulletins(config, table, toplimit, bulletincount, graph("dndat"), files);
    // Closed after a fault as well as after success, which is why the tests can expect a negative
    // handle in both cases.
    closeconfig(config);
    return reportbulletinfault(outcome, screen);
  }
  int runone(std::string name, std::uint32_t bytes, std::uint32_t bulletincount = 1) {
    usertable table;
    table.entries.push_back({1, bytes, std::move(name)});
    // The single user holds the whole total, which gives the 100.00 that onlyrow expects.
    table.grandtotal = bytes;
    return run(table, bulletincount);
  }
};

TEST(replace, aRerunWithFewerUsersLeavesNoOldRow) {
  board b;
  usertable three;
  three.entries = {{3, 300, "A"}, {2, 200, "B"}, {1, 100, "C"}};
  three.grandtotal = 600;
  ASSERT_EQ(b.run(three), 0);
  // The shares are taken of 600 and each bar is the share of 20 blocks, rounded: 300 gives 50.00
  // and 10 blocks, 200 gives 33.33 and 6.67, so 7, and 100 gives 16.67 and 3.33, so 3.
  ASSERT_EQ(b.dir.read("graph/dndat1"),
            "R  1. NA                   @POS:21@F[B       300F] @POS:32@F[C         3F] "
            "F[P50.00F]@POS:60@G" + blocks(10) + "G\xDB\r\n"
            "R  2. NB                   @POS:21@F[B       200F] @POS:32@F[C         2F] "
            "F[P33.33F]@POS:60@G" + blocks(7) + "G\xDB\r\n"
            "R  3. NC                   @POS:21@F[B       100F] @POS:32@F[C         1F] "
            "F[P16.67F]@POS:60@G\xDB\xDB\xDBG\xDB\r\n");
  // The second run writes one row where there were three. Had the file been overwritten without
  // being cut, the rows of B and C would still follow.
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
  // Each prepare spoils a new board in one way. In the FIFO case, a non-blocking open for writing
  // fails at once with "No such device or address" when nobody has the other end open, where a
  // blocking one would hang the test.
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
       "Error opening bulletin file:: Is a directory\n", {"dlboard.cfg", "graph"}},
      {"a FIFO nobody reads",
       [](board& b) { ASSERT_EQ(mkfifo(b.graph("dndat1").c_str(), 0644), 0); },
       "Error opening bulletin file:: No such device or address\n", {"dlboard.cfg", "graph"}},
      {"a link into a missing directory",
       [](board& b) { std::filesystem::create_symlink("../nowhere/dndat1", b.graph("dndat1")); },
       "Error opening bulletin file:: No such file or directory\n", {"dlboard.cfg", "graph"}},
  };
  for (const openfailure& c : cases) {
    board b;
    c.prepare(b);
    // Needed for the case where graph is a plain file: its text is compared after the run.
    std::string before = b.dir.read("graph");
    // Two bulletins are asked for, so a run that went on after the first failure would show itself
    // by leaving a dndat2.
    EXPECT_EQ(b.runone("Ann", 10, 2), 255) << c.what;
    EXPECT_EQ(b.screen.errors, c.error) << c.what;
    EXPECT_EQ(b.screen.screen(), "") << c.what;
    EXPECT_TRUE(b.config.file.handle < 0) << c.what;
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
  // Of three bulletins the first is finished, the second is blocked by the directory, and the
  // third must not be tried: the listing below has no dndat3.
  EXPECT_EQ(b.runone("Ann", 10, 3), 255);
  EXPECT_EQ(b.screen.errors, "Error opening bulletin file:: Is a directory\n");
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
  // A single row is 119 bytes, so 50 fails inside it, while 1000000 is never reached and leaves
  // the failure to the commit. The 2000 rows of about a hundred bytes each run well past 100000,
  // so that failure comes after earlier pieces were written.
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
    // This makes the old bulletin 324 bytes, longer than one new row, so writing over it in place
    // would leave a visible mix of both.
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
      // The byte counts fall from c.users down to 1, so U0 ranks first. For 2000 users they add up
      // to 2001000, well within 32 bits.
      table.entries.push_back({1, static_cast<std::uint32_t>(c.users - u), name});
      table.grandtotal += static_cast<std::uint32_t>(c.users - u);
    }
    // The largest top limit keeps all 2000 users in the bulletin; the default of 10 would make it
    // too short to reach the failure.
    EXPECT_EQ(b.run(table, 3, 4294967295u), 255) << c.what;
    EXPECT_EQ(b.screen.errors, "Error writing bulletin file:: No space left on device\n") << c.what;
    EXPECT_TRUE(b.config.file.handle < 0) << c.what;
    // When the second bulletin fails, the first has already been committed and stays new. In the
    // other cases the run stops at the first, so dndat2 keeps its old text as well.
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
  // Twenty bytes end inside the first row. There is no old bulletin here, so the half-written file
  // has to go without a trace.
  b.files.failwriteafter = 20;
  EXPECT_EQ(b.runone("Ann", 10), 255);
  EXPECT_EQ(b.screen.errors, "Error writing bulletin file:: No space left on device\n");
  EXPECT_EQ(listing(b.graph()), names{});
}

TEST(replace, aRenameThatFailsRemovesTheTemporaryFile) {
  scratchdir dir;
  dir.write("dndat1", "old\r\n");
  posixfiles files;
  std::string error;
  int handle = files.beginreplace(dir.path("dndat1"), error);
  ASSERT_GE(handle, 0) << error;
  ASSERT_TRUE(files.writereplace(handle, "new\r\n", error)) << error;
  // The bulletin turns into a directory before the rename: the rename fails.
  std::filesystem::remove(dir.path("dndat1"));
  dir.write("dndat1/inside", "x");
  // A file cannot be renamed over a directory. After this failure the test does not call
  // abandonreplace, so commitreplace itself must have removed the temporary file.
  EXPECT_FALSE(files.commitreplace(handle, error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_EQ(listing(dir.root), names{"dndat1"});
  EXPECT_EQ(dir.read("dndat1/inside"), "x");
}

TEST(replace, anAbandonedReplacementLeavesTheTargetAndNoTemporaryFile) {
  scratchdir dir;
  dir.write("dndat1", "old\r\n");
  posixfiles files;
  std::string error;
  int handle = files.beginreplace(dir.path("dndat1"), error);
  ASSERT_GE(handle, 0) << error;
  ASSERT_TRUE(files.writereplace(handle, "new\r\n", error)) << error;
  // The temporary file has to share the target's directory because rename cannot cross file
  // systems.
  EXPECT_EQ(listing(dir.root).size(), 2u);  // the temporary file beside it
  files.abandonreplace(handle);
  EXPECT_EQ(dir.read("dndat1"), "old\r\n");
  EXPECT_EQ(listing(dir.root), names{"dndat1"});
}

TEST(replace, aLinkedBulletinIsReplacedWhereItPointsAndTheLinkStays) {
  board b;
  b.dir.write("boards/one", "old one\r\n");
  b.dir.write("boards/two", "old two\r\n");
  b.dir.write("boards/three", "old three\r\n");
  const std::string absolute = b.dir.path("boards/two");
  // A relative link is resolved from the directory the link is in, so this text leads from graph
  // to boards/one beside it.
  std::filesystem::create_symlink("../boards/one", b.graph("dndat1"));
  std::filesystem::create_symlink(absolute, b.graph("dndat2"));
  // A link to a link: the chain is followed to its end.
  std::filesystem::create_symlink("../boards/three", b.graph("three"));
  std::filesystem::create_symlink("three", b.graph("dndat3"));
  EXPECT_EQ(b.runone("Ann", 10, 3), 0);
  EXPECT_EQ(b.screen.errors, "");
  const std::string row = onlyrow("Ann", 10);
  // The first row of later bulletins repeats the bar of 20: 0xB2.
  const std::string later = row.substr(0, row.size() - 3) + "\xB2\r\n";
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
  // The replacement is made beside the real target, so leftovers could lie in boards as well as in
  // graph; both are listed.
  EXPECT_EQ(listing(b.dir.path("boards")), (names{"one", "three", "two"}));
}

TEST(replace, aDanglingLinkCreatesItsTarget) {
  board b;
  b.dir.mkdir("boards");
  std::filesystem::create_symlink("../boards/new", b.graph("dndat1"));
  EXPECT_EQ(b.runone("Ann", 10), 0);
  EXPECT_EQ(b.dir.read("boards/new"), onlyrow("Ann", 10));
  // A target created through a link gets the mode of any new file, since there is no old bulletin
  // to take one from.
  EXPECT_EQ(modeof(b.dir.path("boards/new")), b.files.newfilemode);
  EXPECT_TRUE(islink(b.graph("dndat1")));
  EXPECT_EQ(linktext(b.graph("dndat1")), "../boards/new");
  EXPECT_EQ(listing(b.graph()), names{"dndat1"});
  EXPECT_EQ(listing(b.dir.path("boards")), names{"new"});
}

TEST(replace, aFifoWithAReaderIsWrittenInPlace) {
  board b;
  ASSERT_EQ(mkfifo(b.graph("dndat1").c_str(), 0644), 0);
  // The reader has to be open before the run, or the run's open would fail. O_NONBLOCK lets this
  // open return although there is no writer yet.
  int reader = open(b.graph("dndat1").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(b.runone("Ann", 10), 0);
  std::string got(4096, '\0');
  // The run has ended by now, but its 119 bytes wait in the pipe because the reader stayed open
  // throughout. So few bytes fit the pipe's buffer, and the run could write them without anyone
  // reading.
  ssize_t length = read(reader, got.data(), got.size());
  close(reader);
  got.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  EXPECT_EQ(got, onlyrow("Ann", 10));
  struct stat st {};
  ASSERT_EQ(lstat(b.graph("dndat1").c_str(), &st), 0);
  // Renaming over the path would have left a regular file here and the reader with nothing.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(listing(b.graph()), names{"dndat1"});
}

TEST(replace, anExistingBulletinKeepsItsPermissionBits) {
  // None of these is 0644, the mode a new file gets under the common umask of 022, so a
  // replacement that simply kept its creation mode would be noticed there.
  for (mode_t mode : {0640, 0600, 0604, 0660, 0755}) {
    board b;
    b.dir.write("graph/dndat1", "old\r\n");
    ASSERT_EQ(chmod(b.graph("dndat1").c_str(), mode), 0);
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
    // The mask belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECTs, which do not return early and so cannot skip this.
    umask(saved);
  }
}

// Runs one bulletin in a child process as the user nobody; returns the exit
// status, or -1 when the child could not become nobody. The child's stderr
// row comes back in errors.
int runasnobody(board& b, std::string& errors) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(pipefd[0]);
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. Status 99 marks a child that could not become nobody.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    int status = b.runone("Ann", 10);
    // After fork the child's board is a copy, so the parent never sees its screen; the error text
    // has to go through the pipe.
    ssize_t ignored = write(pipefd[1], b.screen.errors.data(), b.screen.errors.size());
    (void)ignored;
    // _exit ends the child here, without the parent's exit handlers or buffered output, and keeps
    // it from going on with the tests.
    _exit(status);
  }
  // The parent's own copy of the write end must be closed, or the read loop below would never see
  // the end of the pipe.
  close(pipefd[1]);
  char buffer[256];
  for (ssize_t got; (got = read(pipefd[0], buffer, sizeof buffer)) > 0;) {
    errors.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipefd[0]);
  int wstatus = 0;
  // Waiting comes after the pipe is drained, so the child cannot be stuck on a full pipe. A failed
  // fork ends up here too: with no writer left, the loop finishes at once.
  if (pid < 0 || waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) return -1;
  return WEXITSTATUS(wstatus) == 99 ? -1 : WEXITSTATUS(wstatus);
}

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
    // Without root the first case still works, because the scratch file already belongs to the
    // user who runs the test.
    if (!root && c.owner == 0) continue;  // only root can make another user's file
    board b;
    const std::string old = "the old bulletin\r\n";
    b.dir.write("graph/dndat1", old);
    ASSERT_EQ(chmod(b.graph("dndat1").c_str(), c.mode), 0);
    int status = 0;
    std::string errors;
    if (root) {
      // The run must not get round the file's permission by renaming over
      // it, so the directory is open to everyone.
      ASSERT_EQ(chmod(b.dir.root.c_str(), 0755), 0);
      ASSERT_EQ(chmod(b.graph().c_str(), 0777), 0);
      ASSERT_EQ(chown(b.graph("dndat1").c_str(), c.owner, c.owner), 0);
      // Root passes over permission bits, so the refusal can only be seen from a process that is
      // not root.
      status = runasnobody(b, errors);
      if (status == -1) GTEST_SKIP() << "cannot run a child process as the user nobody (65534)";
    } else {
      status = b.runone("Ann", 10);
      errors = b.screen.errors;
    }
    EXPECT_EQ(status, 255) << c.what;
    EXPECT_EQ(errors, "Error opening bulletin file:: Permission denied\n") << c.what;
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
  // A replacement is a new file, created by root, so the old owner, group and mode have to be
  // carried over to it. Giving the bulletin to 65534 makes a lost owner visible.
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

}  // namespace
