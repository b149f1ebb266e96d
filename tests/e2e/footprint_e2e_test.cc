// A run writes its bulletins and nothing else: the built programs run in a
// scratch tree, and a listing of the whole tree (names, types, sizes,
// modification times, modes and content hashes) taken before and after
// shows every file they changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/childrun.h"
#include "support/scratch.h"

namespace {

// Runs the built programs in a scratch tree and checks that exactly the expected entries changed.
// Each case builds a BBS with makebbs, takes a listing, runs the program in bbs/ and takes a
// second listing; changed compares the two and yields the names to check. Any preparation of a
// case has to come before the first listing, or it would be taken for the program's doing. File
// contents enter the listing as a 64-bit FNV-1a hash, which is enough to notice a difference,
// while the bulletins themselves are compared byte for byte.
std::uint64_t hashbytes(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

struct filestate {
  char type;  // f file, d directory, l link
  std::uint64_t size;
  // On Windows this is the raw FILETIME, which counts steps of 100 nanoseconds. The value is only
  // compared for equality with another from the same system, so the unit does not matter.
  std::int64_t mtime;  // nanoseconds
  // Permission bits on POSIX, the file attributes on Windows.
  unsigned mode;
  // Stays 0 for a directory, whose entries are listed on their own.
  std::uint64_t hash;  // of the contents, or of a link's target
  // The defaulted comparison covers every member, so a field added here takes part in it at once
  // and has to be filled in for both platforms.
  bool operator==(const filestate&) const = default;
};

// Every entry under root, by its path relative to root.
std::map<std::string, filestate> listing(const scratchdir& dir) {
  std::map<std::string, filestate> all;
  // The iterator does not follow links to directories, and it does not return the root itself, so
  // a new entry directly under the root shows only by its own name.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.root)) {
#ifdef _WIN32
    // No lstat on Windows: the same figures from the file's attributes.
    std::string name = std::filesystem::relative(entry.path(), dir.root).generic_string();
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(entry.path().c_str(), GetFileExInfoStandard, &data);
    // Windows gives size and time as two 32-bit halves. The high half is widened before the shift,
    // so high 1 and low 0 make 4294967296 instead of losing the upper bits.
    filestate state{'f', (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                    (std::int64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                        data.ftLastWriteTime.dwLowDateTime,
                    static_cast<unsigned>(data.dwFileAttributes), 0};
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      state.type = 'd';
      // A directory's own size depends on the file system and says nothing about its contents. Its
      // modification time is kept, which is why directories appear among the expected changes.
      state.size = 0;
    } else {
      state.hash = hashbytes(dir.read(name));
    }
    all.emplace(name, state);
#else
    std::string name = std::filesystem::relative(entry.path(), dir.root).string();
    struct stat st {};
    // lstat describes a link itself; stat would describe the file it points to, and a link put in
    // place of a file could go unnoticed.
    lstat(entry.path().c_str(), &st);
    // Seconds and nanoseconds are joined into one number: 7 s and 5 ns give 7000000005. The ll
    // suffix keeps the product in 64 bits.
    filestate state{'f', static_cast<std::uint64_t>(st.st_size),
                    st.st_mtim.tv_sec * 1000000000ll + st.st_mtim.tv_nsec,
                    static_cast<unsigned>(st.st_mode & 07777), 0};
    if (S_ISDIR(st.st_mode)) {
      state.type = 'd';
      state.size = 0;
    } else if (S_ISLNK(st.st_mode)) {
      state.type = 'l';
      // Hashes the path stored in the link, so a link that points elsewhere counts as changed, and
      // a dangling one can still be listed.
      state.hash = hashbytes(std::filesystem::read_symlink(entry.path()).string());
    } else {
      state.hash = hashbytes(dir.read(name));
    }
    all.emplace(name, state);
#endif
  }
  return all;
}

// The names whose entry appeared, went or changed in any way.
std::set<std::string> changed(const std::map<std::string, filestate>& before,
                              const std::map<std::string, filestate>& after) {
  std::set<std::string> names;
  // This pass finds the entries that went or differ; the pass over after only has to add the names
  // that are new. An entry that was renamed therefore appears twice, under its old name and its
  // new one.
  for (const auto& [name, state] : before) {
    auto it = after.find(name);
    if (it == after.end() || !(it->second == state)) names.insert(name);
  }
  for (const auto& [name, state] : after) {
    if (!before.count(name)) names.insert(name);
  }
  return names;
}

// A BBS in bbs/ whose log and dlpath file lie beside it in shared/, named by
// absolute paths, with an old bulletin to be replaced and one of ulboard's.
void makebbs(const scratchdir& dir, const std::string& count) {
  // The log is dated today so that its lines lie inside the reporting window whenever the test
  // runs.
  const std::string d = todaylogdate();
  // Only the number of bulletins varies between cases. There are two style lines, so count can be
  // 0, 1 or 2. The fields of the second style end in 2, which tells its rows from those of the
  // first.
  dir.write("bbs/dlboard.cfg", "10\r\n" + dir.path("shared/log.txt") + "\r\n" +
                                   dir.path("shared/dlpath.txt") + "\r\n0\r\n" + count +
                                   "\r\nR N B C P G F X\r\nR2 N2 B2 C2 P2 G2 F2 X\r\n");
  // ulboard is always set to one bulletin, whatever count says, and its style uses other letters
  // than dlboard's so that their rows cannot be mixed up.
  dir.write("bbs/ulboard.cfg", "10\r\n" + dir.path("shared/log.txt") + "\r\n" +
                                   dir.path("shared/dlpath.txt") + "\r\n0\r\n1\r\nA B C D E F G H\r\n");
  // One download by ANN and one upload by BOB, of the same file: each is alone in a ranking and
  // has 100.00 percent.
  dir.write("shared/log.txt", "(D),ANN," + d + ",1,GAME.ZIP\r\n(U),BOB," + d + ",1,GAME.ZIP\r\n");
  dir.write("shared/dlpath.txt", dir.path("shared/files") + "/\r\n");
  dir.write("shared/files/GAME.ZIP", std::string(1000, 'g'));
  // dndat1 exists beforehand and dndat2 does not, so a run with two bulletins covers both
  // replacing and creating.
  dir.write("bbs/graph/dndat1", "the old bulletin\r\n");
  dir.write("bbs/graph/updat1", "the old upload bulletin\r\n");
  dir.write("bbs/notes.txt", "left alone\r\n");
  // A mode that a newly created file would not usually get, so a replacement that fails to carry
  // over the old mode is noticed.
  chmod(dir.path("bbs/graph/dndat1").c_str(), 0640);
}

// The style letters stand directly before what they colour: NANN is the field N followed by the
// name ANN. 100 percent at five percent a block makes the 20 blocks.
const std::string annrow =
    "R  1. NANN                 @POS:21@F[B      1000F] @POS:32@F[C         1F] F[P100.00F]"
    "@POS:60@G" + std::string(20, '\xDB') + "G\xDB\r\n";
// Here the fields are two characters long, so P2100.00 reads as P2 followed by 100.00.
const std::string annrow2 =
    "R2  1. N2ANN                 @POS:21@F2[B2      1000F2] @POS:32@F2[C2         1F2] "
    "F2[P2100.00F2]@POS:60@G2" + std::string(20, '\xDB') + "G2\xB2\r\n";
// The blocks are added as a separate string because a hex escape takes in every hex digit after
// it: an F written straight after \xDB in one literal would become part of the escape.
const std::string bobrow =
    "A  1. BBOB                 @POS:21@G[C      1000G] @POS:32@G[D         1G] G[E100.00G]"
    "@POS:60@F" + std::string(20, '\xDB') + "F\xDB\r\n";

// One run and everything expected of it. The members with defaults come last, so a plain run
// without arguments can leave them out.
struct footprintcase {
  const char* what;
  const char* program;
  std::string count;   // dlboard's bulletincount
  // Compared word for word with the three texts tested in the loop; an empty string leaves the BBS
  // as makebbs built it.
  std::string change;  // what to break first
  int status;
  // The complete set, directories included: creating, renaming or removing an entry changes the
  // modification time of the directory that holds it.
  std::set<std::string> changed;
  // A changed file without an entry here is only known to have changed; that is how rank.json is
  // treated.
  std::map<std::string, std::string> contents;  // of the changed files
  std::vector<std::string> args = {};
  std::string out = "";  // on stdout
  // When false, stderr must be empty; when true it must hold something, be it progress rows or an
  // error, but the text is not compared.
  bool rows = true;      // whether a run's rows are on stderr
};

#ifdef _WIN32
// The usage is compared whole, so a change to the help text has to be made here for both programs
// and both platforms. The Windows texts differ in the backslash of the bulletin paths and in the
// last line, which names README.TXT.
const std::string dlboardusage =
    "Usage: dlboard [OPTION]...\n"
    "Ranks the users of a BBS by the bytes they downloaded in the reporting\n"
    "window and writes the bulletins graph\\dndat1, graph\\dndat2, ...\n"
    "\n"
    "Run it in the BBS directory: it reads its configuration from dlboard.cfg\n"
    "there, and the users to leave out from dlboard.exc when there is one.\n"
    "An argument that does not begin with '-' is ignored.\n"
    "\n"
    "  --days N       count the last N days, today included (N from 1 to 3660)\n"
    "  --all          count every line tagged (D), whatever its date\n"
    "  --sizes human  write each byte figure as a size: 1023 B, 1.0 KB, 4.7 GB\n"
    "  --json FILE    also write the ranking to FILE as JSON\n"
    "  -h, --help     show this text and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "The manual: README.TXT, beside dlboard.exe\n";
const std::string ulboardusage =
    "Usage: ulboard [OPTION]...\n"
    "Ranks the users of a BBS by the bytes they uploaded in the reporting\n"
    "window and writes the bulletins graph\\updat1, graph\\updat2, ...\n"
    "\n"
    "Run it in the BBS directory: it reads its configuration from ulboard.cfg\n"
    "there, and the users to leave out from ulboard.exc when there is one.\n"
    "An argument that does not begin with '-' is ignored.\n"
    "\n"
    "  --days N       count the last N days, today included (N from 1 to 3660)\n"
    "  --all          count every line tagged (U), whatever its date\n"
    "  --sizes human  write each byte figure as a size: 1023 B, 1.0 KB, 4.7 GB\n"
    "  --json FILE    also write the ranking to FILE as JSON\n"
    "  -h, --help     show this text and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "The manual: README.TXT, beside ulboard.exe\n";
#else
// Elsewhere the bulletin paths have a forward slash and the last line names the man page.
const std::string dlboardusage =
    "Usage: dlboard [OPTION]...\n"
    "Ranks the users of a BBS by the bytes they downloaded in the reporting\n"
    "window and writes the bulletins graph/dndat1, graph/dndat2, ...\n"
    "\n"
    "Run it in the BBS directory: it reads its configuration from dlboard.cfg\n"
    "there, and the users to leave out from dlboard.exc when there is one.\n"
    "An argument that does not begin with '-' is ignored.\n"
    "\n"
    "  --days N       count the last N days, today included (N from 1 to 3660)\n"
    "  --all          count every line tagged (D), whatever its date\n"
    "  --sizes human  write each byte figure as a size: 1023 B, 1.0 KB, 4.7 GB\n"
    "  --json FILE    also write the ranking to FILE as JSON\n"
    "  -h, --help     show this text and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "The manual: man dlboard\n";
const std::string ulboardusage =
    "Usage: ulboard [OPTION]...\n"
    "Ranks the users of a BBS by the bytes they uploaded in the reporting\n"
    "window and writes the bulletins graph/updat1, graph/updat2, ...\n"
    "\n"
    "Run it in the BBS directory: it reads its configuration from ulboard.cfg\n"
    "there, and the users to leave out from ulboard.exc when there is one.\n"
    "An argument that does not begin with '-' is ignored.\n"
    "\n"
    "  --days N       count the last N days, today included (N from 1 to 3660)\n"
    "  --all          count every line tagged (U), whatever its date\n"
    "  --sizes human  write each byte figure as a size: 1023 B, 1.0 KB, 4.7 GB\n"
    "  --json FILE    also write the ranking to FILE as JSON\n"
    "  -h, --help     show this text and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "The manual: man ulboard\n";
#endif

TEST(footprint, aRunChangesItsBulletinsAndNothingElse) {
  // Arguments take effect from left to right: --version before --help prints the version, while -x
  // before --help is an error. A failed bulletin or a bad option ends with 255, a dlpath file that
  // cannot be opened with 254. Only the --json case expects bbs itself to change, since rank.json
  // is created directly in it.
  const footprintcase cases[] = {
      {"dlboard replaces one bulletin and creates another", DLBOARD_BIN, "2", "", 0,
       {"bbs/graph", "bbs/graph/dndat1", "bbs/graph/dndat2"},
       {{"bbs/graph/dndat1", annrow}, {"bbs/graph/dndat2", annrow2}}},
      {"ulboard replaces its own bulletin only", ULBOARD_BIN, "2", "", 0,
       {"bbs/graph", "bbs/graph/updat1"}, {{"bbs/graph/updat1", bobrow}}},
      {"no bulletins: nothing changes", DLBOARD_BIN, "0", "", 0, {}, {}},
      {"the second bulletin cannot be written: the first is complete, no temporary file",
       DLBOARD_BIN, "2", "dndat2 is a directory", 255,
       {"bbs/graph", "bbs/graph/dndat1"}, {{"bbs/graph/dndat1", annrow}}},
      {"the dlpath file cannot be opened: nothing changes", DLBOARD_BIN, "2", "no dlpath", 254,
       {}, {}},
      {"dlboard --help: the usage on stdout, nothing read or written", DLBOARD_BIN, "2", "", 0,
       {}, {}, {"--help", "more", "arguments"}, dlboardusage, false},
      {"ulboard -h", ULBOARD_BIN, "2", "", 0, {}, {}, {"-h"}, ulboardusage, false},
      {"dlboard --version", DLBOARD_BIN, "2", "", 0, {}, {}, {"--version"},
       "dlboard " DLBOARD_VERSION "\n", false},
      {"ulboard --version, even with no configuration to read", ULBOARD_BIN, "2",
       "no configuration", 0, {}, {}, {"--version", "--help"}, "ulboard " DLBOARD_VERSION "\n",
       false},
      {"a node number is ignored", DLBOARD_BIN, "2", "", 0,
       {"bbs/graph", "bbs/graph/dndat1", "bbs/graph/dndat2"},
       {{"bbs/graph/dndat1", annrow}, {"bbs/graph/dndat2", annrow2}}, {"3"}},
      {"--help after a node number: the usage", DLBOARD_BIN, "2", "", 0, {}, {},
       {"3", "--help"}, dlboardusage, false},
      {"an unknown option: the usage on stderr, nothing read or written", DLBOARD_BIN, "2", "",
       255, {}, {}, {"-x", "--help"}},
      {"a bad value, even with no configuration to read", ULBOARD_BIN, "2", "no configuration",
       255, {}, {}, {"--days", "0"}},
      {"--json: the bulletins and the ranking beside them", DLBOARD_BIN, "2", "", 0,
       {"bbs", "bbs/graph", "bbs/graph/dndat1", "bbs/graph/dndat2", "bbs/rank.json"},
       {{"bbs/graph/dndat1", annrow}, {"bbs/graph/dndat2", annrow2}}, {"--json", "rank.json"}},
  };
  for (const footprintcase& c : cases) {
    // A new tree for each case, so that nothing one run wrote can reach the next.
    scratchdir dir;
    makebbs(dir, c.count);
    // A directory of that name stands where the second bulletin should go, so writing it fails
    // after the first one has been completed.
    if (c.change == "dndat2 is a directory") dir.mkdir("bbs/graph/dndat2");
    if (c.change == "no dlpath") std::filesystem::remove(dir.path("shared/dlpath.txt"));
    if (c.change == "no configuration") std::filesystem::remove(dir.path("bbs/ulboard.cfg"));
    auto before = listing(dir);
    // Modification times must be able to show a change.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The programs look for their configuration and for graph in the directory they are started
    // in, so that has to be bbs and not the root of the tree.
    childresult run = runchild(c.program, c.args, dir.path("bbs"), nullptr, 60);
    EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.err.empty(), !c.rows) << c.what << ": " << run.err;
    auto after = listing(dir);
    // Comparing whole sets fails both ways: on an extra name, such as a temporary file left
    // behind, and on an expected change that did not happen.
    EXPECT_EQ(changed(before, after), c.changed) << c.what;
    for (const auto& [name, bytes] : c.contents) EXPECT_EQ(dir.read(name), bytes) << c.what;
    // Cases that leave dndat1 alone need no check of its mode, as any change of mode would already
    // have put it among the changed names.
    if (c.changed.count("bbs/graph/dndat1")) {
#ifdef _WIN32
      // Windows keeps attributes, not modes: the old ones stay.
      EXPECT_EQ(after.at("bbs/graph/dndat1").mode, before.at("bbs/graph/dndat1").mode) << c.what;
#else
      EXPECT_EQ(after.at("bbs/graph/dndat1").mode, 0640u) << c.what << ": the old mode stays";
#endif
    }
  }
}

// A command line that must be refused, with the exact complaint it gets.
struct wrongoptioncase {
  const char* program;
  std::vector<std::string> args;
  std::string message;  // the first row on stderr; the usage follows it
};

TEST(footprint, aWrongOptionStopsBeforeAnythingIsOpened) {
  // Covers a value out of range, one that is no number, a missing value, an unknown option after
  // an ignored argument, a repeated option, two options that exclude each other and a wrong word.
  const wrongoptioncase cases[] = {
      {DLBOARD_BIN, {"--days", "0"},
       "dlboard: --days takes a number of days from 1 to 3660, not \"0\"\n"},
      {DLBOARD_BIN, {"--days", "x"},
       "dlboard: --days takes a number of days from 1 to 3660, not \"x\"\n"},
      {DLBOARD_BIN, {"--days"}, "dlboard: --days needs a value\n"},
      {ULBOARD_BIN, {"3", "--x"}, "ulboard: unknown option --x\n"},
      {DLBOARD_BIN, {"--all", "--all"}, "dlboard: --all is given more than once\n"},
      {DLBOARD_BIN, {"--all", "--days", "7"},
       "dlboard: --days and --all cannot be given together\n"},
      {ULBOARD_BIN, {"--sizes", "big"}, "ulboard: --sizes takes \"human\", not \"big\"\n"},
  };
  for (const wrongoptioncase& c : cases) {
    scratchdir dir;
    makebbs(dir, "2");
    auto before = listing(dir);
    // File times advance in steps of some milliseconds. Without the pause, a file rewritten with
    // the same bytes could keep the time it had in the first listing and look untouched.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    childresult run = runchild(c.program, c.args, dir.path("bbs"), nullptr, 60);
    // Building a std::string makes this a comparison of the paths' text rather than of two
    // pointers. The reference binds to one of the two usage constants without a copy.
    const std::string& usage = std::string(c.program) == DLBOARD_BIN ? dlboardusage : ulboardusage;
    EXPECT_EQ(run.status, 255) << c.message;
    EXPECT_EQ(run.out, "") << c.message;
    // stderr has to be the complaint and the usage with nothing before, between or after them, so
    // a progress row would fail here too.
    EXPECT_EQ(run.err, c.message + usage);
    // The configuration makebbs wrote is valid, so a run that went on despite the wrong option
    // would replace a bulletin and show up here.
    EXPECT_EQ(changed(before, listing(dir)), std::set<std::string>{}) << c.message;
  }
}

}  // namespace
