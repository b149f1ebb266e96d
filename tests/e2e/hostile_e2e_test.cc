// Hostile inputs through the built dlboard, run as cron would: each case
// changes one thing of a small BBS and gives the exact stderr, exit status
// and bulletins that must come out. No case may hang: every run has a
// time-out guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "platform/pathstyle.h"
#include "support/childrun.h"
#include "support/expectedrow.h"
#include "support/scratch.h"

namespace {

// The four glyphs used here as end characters of expected rows. The zero-byte rows of the tables
// below show them stepping down: dark, then medium, then light, and light again from the third row
// on.
constexpr unsigned char full = fullblock, dark = darkshade, medium = mediumshade,
                        light = lightshade;

// One bulletin row under the style line "R N B C P G F X".
std::string row(std::uint64_t rank, std::string_view name, std::uint32_t bytes,
                std::uint32_t count, std::string_view percent, std::uint32_t bar,
                unsigned char end) {
  // The style tokens must match the style line that config() writes, or each expected row would be
  // laid out differently from what the program prints. The name is a string_view, so one with a
  // NUL inside passes through whole.
  return expectedrow({rank, name, bytes, count, percent, bar, end},
                     styletokens("R N B C P G F X"));
}

// A configuration is six CRLF lines, of which the cases vary just the first (toplimit) and the
// fifth (the bulletin count). A case that needs another log path has to write the file out itself.
std::string config(const std::string& toplimit, const std::string& count) {
  return toplimit + "\r\nlog.txt\r\ndlpath.txt\r\n0\r\n" + count + "\r\nR N B C P G F X\r\n";
}

// The BBS each case starts from: ANN downloaded GAME.ZIP (1000 bytes) today.
void makebbs(const scratchdir& dir) {
  // The bulletins go into graph/, so it has to exist before the run. It starts out empty, which
  // lets a case remove it with a plain filesystem::remove.
  dir.mkdir("graph");
  // What counts is the length, not the content: 1000 bytes here become the 1000 in the expected
  // rows. B.ZIP is half as long and is not in the starting log; the toplimit case uses it to get
  // unequal shares.
  dir.write("files/GAME.ZIP", std::string(1000, 'g'));
  dir.write("files/B.ZIP", std::string(500, 'b'));
  dir.write("dlpath.txt", "files/\r\n");
  dir.write("dlboard.cfg", config("10", "1"));
  // Dated when the BBS is made, so that the line falls inside the reporting window whatever day
  // the test runs.
  dir.write("log.txt", "(D),ANN," + todaylogdate() + ",1,GAME.ZIP\r\n");
}

#ifndef _WIN32
// mkfifo fails on a name that exists, hence the remove, which does no harm where nothing is there
// yet (graph/dndat1). No end of the FIFO is opened here, so a program that simply opened it would
// wait until the time-out. ASSERT_EQ leaves just this helper, not the calling test.
void makefifo(const scratchdir& dir, const std::string& name) {
  std::filesystem::remove(dir.path(name));
  ASSERT_EQ(mkfifo(dir.path(name).c_str(), 0644), 0) << name;
}

// Leaves a socket file under the name with nobody listening. bind creates the file and refuses a
// name that is already taken, so the old file goes first.
void makesocket(const scratchdir& dir, const std::string& name) {
  std::string path = dir.path(name);
  std::filesystem::remove(path);
  // Zeroed, so that the path copied in below ends in a NUL: string::copy adds none itself.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, to keep one byte for that NUL. sun_path is short, about a hundred bytes, so a
  // deep temporary directory stops here with the path in the message rather than binding a cut-off
  // name.
  ASSERT_LT(path.size(), sizeof address.sun_path) << path;
  path.copy(address.sun_path, path.size());
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  close(fd);  // the socket file stays
}
#endif

// The stderr of a run that gets as far as the bulletins. The caller gives the counter with its
// padding and bracket: five columns and "]", as in "2    ]" for a log of one line, since the
// number shown is one more than the pieces read. Six digits or more take the bracket's place, and
// a log with nothing to read leaves the five columns blank.
std::string progress(const std::string& counter) {
  return "Processing download.txt [" + counter + "\nSorting users.\nWriting bulletin(s).\n";
}

using files = std::vector<std::pair<std::string, std::string>>;

// Everything in graph/ by name: a regular file with its bytes, anything
// else as "<link>" or "<other>" (never opened, so a FIFO cannot block the
// test). Temporary files left behind would show up here too.
files graphfiles(const scratchdir& dir) {
  files found;
  std::error_code error;
  // With the error code, a graph that is missing or is a file gives an empty list instead of an
  // exception; the case that puts a file there relies on it.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path("graph"), error)) {
    std::string name = "graph/" + entry.path().filename().string();
    // Asked before is_regular_file, which follows links: a link to a plain file would pass for
    // one, and a link to itself cannot be followed at all.
    if (entry.is_symlink()) {
      found.emplace_back(name, "<link>");
    } else if (!entry.is_regular_file()) {
      found.emplace_back(name, "<other>");
    } else {
      found.emplace_back(name, dir.read(name));
    }
  }
  // A directory is listed in no particular order. check() compares entry by entry, so the expected
  // lists must be in this same string order, where dndat10 comes before dndat2.
  std::sort(found.begin(), found.end());
  return found;
}

// Compares bytes without printing megabytes: the lengths and where the two
// first differ.
::testing::AssertionResult samebytes(const std::string& actual, const std::string& expected) {
  // mismatch with both ends given stops at the end of the shorter string, so where one is the
  // start of the other the offset is the shorter length. The offset is thus within both strings
  // and neither substr below can throw.
  if (actual == expected) return ::testing::AssertionSuccess();
  auto at = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  std::size_t offset = static_cast<std::size_t>(at.first - actual.begin());
  // Shows up to 40 bytes before the difference: offset 100 prints from 60 on, offset 10 from 0.
  // The test comes first because the subtraction is unsigned and would wrap.
  std::size_t from = offset < 40 ? 0 : offset - 40;
  return ::testing::AssertionFailure()
         << actual.size() << " bytes, expected " << expected.size() << "; first difference at "
         << offset << ": got \"" << actual.substr(from, 80) << "\", expected \""
         << expected.substr(from, 80) << "\"";
}

// One row of the tables. The statuses follow what failed: 255 for the configuration or a bulletin,
// 254 for the dlpath file, and 0 for a log that cannot be opened, which is reported and then
// treated as empty. An empty bulletins list means that nothing may be in graph/.
struct hostilecase {
  const char* what;
  std::function<void(const scratchdir&)> change;
  int status;
  std::string err;
  files bulletins;  // everything in graph/ afterwards
};

// Runs dlboard on the BBS changed as c says and checks what it says and
// leaves in graph/.
void check(const hostilecase& c) {
  // A new directory for each case, so no case sees the files or bulletins of another. The change
  // comes after makebbs() because it replaces or removes what that wrote.
  scratchdir dir;
  makebbs(dir);
  c.change(dir);
  // The 120 is the two-minute guard: a run that blocks on a FIFO or reads /dev/zero without end
  // comes back as timedout instead of stalling the suite.
  childresult run = runchild(DLBOARD_BIN, {}, dir.root, nullptr, 120);
  EXPECT_FALSE(run.timedout) << c.what;
  EXPECT_EQ(run.status, c.status) << c.what;
  EXPECT_EQ(run.out, "") << c.what;
  // The tables are written before the scratch directory exists, so they say <root> where a message
  // holds its path, and it is filled in here.
  EXPECT_EQ(run.err, dir.rooted(c.err)) << c.what;
  files found = graphfiles(dir);
  EXPECT_EQ(found.size(), c.bulletins.size()) << c.what;
  // EXPECT_EQ does not stop the function, and the loop below indexes both lists by the same i, so
  // unequal lengths must leave here.
  if (found.size() != c.bulletins.size()) return;
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].first, c.bulletins[i].first) << c.what;
    EXPECT_TRUE(samebytes(found[i].second, c.bulletins[i].second)) << c.what << ": " << found[i].first;
  }
}

TEST(hostile, inputsNeitherCrashNorHangNorMislead) {
  // Taken once and captured by reference in the cases that write their own log lines.
  const std::string d = todaylogdate();
  const std::string tenmegabytes(10'000'000, 'x');  // 101011 pieces of 99 (the last of 10)
  // The two usual outcomes for ANN: the file was found and its 1000 bytes are the whole total, or
  // no length was found. The second still has a count of 1, because a download counts even when
  // its size is unknown.
  const std::string anncounted = row(1, "ANN", 1000, 1, "100.00", 20, full);
  const std::string annnothing = row(1, "ANN", 0, 1, " 0.00", 0, dark);

  // A vector rather than an array, since the case of 150,000 users is added further down. The
  // lambdas capture locals by reference, which holds because the cases run before this function
  // returns.
  std::vector<hostilecase> cases = {
      {"a 10 MB log line with no LF",
       [&](const scratchdir& dir) { dir.write("log.txt", tenmegabytes); },
       0, progress("101012"), {{"graph/dndat1", ""}}},
      {"a 10 MB configuration line with no LF: both paths are pieces of it",
       [&](const scratchdir& dir) { dir.write("dlboard.cfg", tenmegabytes); },
       254, "Error opening dlpath file\n  \"" + std::string(99, 'x') + "\": No such file or directory\n",
       {}},
      {"a 10 MB dlpath line with no LF: 101011 prefixes, none leading to the file",
       [&](const scratchdir& dir) { dir.write("dlpath.txt", tenmegabytes); },
       0, progress("2    ]"), {{"graph/dndat1", annnothing}}},
      {"a log of a million empty lines: the counter runs on past the bracket",
       [&](const scratchdir& dir) { dir.write("log.txt", std::string(1'000'000, '\n')); },
       0, progress("1000001"), {{"graph/dndat1", ""}}},
      {"a log of carriage returns only is empty",
       [&](const scratchdir& dir) { dir.write("log.txt", std::string(100'000, '\r')); },
       0, progress("     ]"), {{"graph/dndat1", ""}}},
      {"a log of only commas",
       [&](const scratchdir& dir) { dir.write("log.txt", std::string(10000, ',')); },
       0, progress("103  ]"), {{"graph/dndat1", ""}}},
      {"a log of NUL bytes",
       [&](const scratchdir& dir) { dir.write("log.txt", std::string(10000, '\0')); },
       0, progress("103  ]"), {{"graph/dndat1", ""}}},
      {"a NUL inside a name is an ordinary character",
       [&](const scratchdir& dir) {
         // The length of 8 is needed: built from the bare literal, the string would end at the NUL
         // and the log line would be just "(D),A".
         dir.write("log.txt", std::string("(D),A\0B,", 8) + d + ",1,GAME.ZIP\r\n");
       },
       0, progress("2    ]"), {{"graph/dndat1", row(1, std::string("A\0B", 3), 1000, 1, "100.00", 20, full)}}},
      {"a Ctrl-Z first in the configuration",
       [&](const scratchdir& dir) { dir.write("dlboard.cfg", config("10", "1").insert(0, 1, '\x1a')); },
       254, "Error opening dlpath file\n  \"\": No such file or directory\n", {}},
      {"a Ctrl-Z first in the log",
       [&](const scratchdir& dir) { dir.write("log.txt", "\x1a(D),ANN," + d + ",1,GAME.ZIP\r\n"); },
       0, progress("     ]"), {{"graph/dndat1", ""}}},
      {"a Ctrl-Z first in the dlpath file",
       [&](const scratchdir& dir) { dir.write("dlpath.txt", "\x1a" "files/\r\n"); },
       0, "Warning: no download directories\n" + progress("2    ]"), {{"graph/dndat1", annnothing}}},
      {"toplimit 4294967295 lists every user",
       [&](const scratchdir& dir) {
         // The bytes are 1000, 500 and 0 of 1500. Shares of 66.67 and 33.33 of a 20-column bar are
         // 13.3 and 6.7 columns, rounded to 13 and 7. CAL's file does not exist, so that row has
         // no bytes but still a count and a place in the list.
         dir.write("dlboard.cfg", config("4294967295", "1"));
         dir.write("log.txt", "(D),ANN," + d + ",1,GAME.ZIP\r\n(D),BOB," + d + ",1,B.ZIP\r\n(D),CAL," +
                                  d + ",1,NONE.ZIP\r\n");
       },
       0, progress("4    ]"),
       {{"graph/dndat1", row(1, "ANN", 1000, 1, "66.67", 13, full) +
                             row(2, "BOB", 500, 1, "33.33", 7, full) +
                             row(3, "CAL", 0, 1, " 0.00", 0, full)}}},
      {"a name of 10,000 bytes comes in pieces of 99, none of them a counted line",
       [&](const scratchdir& dir) {
         // 101 pieces of 99 take 9999 bytes and the remainder makes one more, so 102 pieces and a
         // counter of 103. The first piece starts with "(D)," but holds nothing beyond the name,
         // and the last has the date and file but not the start.
         dir.write("log.txt", "(D)," + std::string(10000, 'N') + "," + d + ",1,GAME.ZIP\r\n");
       },
       0, progress("103  ]"), {{"graph/dndat1", ""}}},
      {"a name of 72 bytes, the longest a counted line can hold, is cut to 19 columns",
       [&](const scratchdir& dir) {
         // The pattern is 27 bytes, so three rounds give 81 and the resize cuts that to 72. The
         // row expected below keeps the first 19, A to s.
         std::string name;
         while (name.size() < 72) name += "Abcdefghijklmnopqrstuvwxyz ";
         name.resize(72);
         dir.write("log.txt", "(D)," + name + "," + d + ",1,GAME.ZIP\r\n");
       },
       0, progress("2    ]"), {{"graph/dndat1", row(1, "Abcdefghijklmnopqrs", 1000, 1, "100.00", 20, full)}}},
      {"a dlpath file of 1,000 directories finds the file in the last",
       [&](const scratchdir& dir) {
         std::string dlpath;
         for (int i = 1; i < 1000; ++i) {
           std::string name = std::to_string(i);
           name.insert(0, 1, 'd');
           dir.mkdir(name);
           dlpath += name + "\\\r\n";
         }
         dir.write("dlpath.txt", dlpath + "files\\\r\n");
       },
       0, progress("2    ]"), {{"graph/dndat1", anncounted}}},
      {"dlpath lines of 500 characters are prefixes in pieces of 99",
       [&](const scratchdir& dir) {
         // The second line's last piece is "iles/": its GAME.ZIP counts, and
         // files/GAME.ZIP, whose prefix was cut apart, does not.
         dir.write("iles/GAME.ZIP", std::string(777, 'i'));
         // The 500 characters of the second line are five pieces of 99 and one of 5: the 494 z and
         // the "f" fill the first 495, which leaves "iles/". The length of 777 differs from the
         // 1000 in files/, so the row shows which file was found.
         dir.write("dlpath.txt", std::string(500, 'y') + "\r\n" + std::string(494, 'z') + "files/\r\n");
       },
       0, progress("2    ]"), {{"graph/dndat1", row(1, "ANN", 777, 1, "100.00", 20, full)}}},
      {"a directory in place of a download file gives no length",
       [&](const scratchdir& dir) {
         // The directory holds the wanted name under the first prefix, and a file of 300 bytes
         // holds it under the second. Expecting 300 rather than 0 shows that the search passes
         // over the directory and goes on.
         std::filesystem::remove(dir.path("files/GAME.ZIP"));
         dir.mkdir("files/GAME.ZIP");
         dir.write("more/GAME.ZIP", std::string(300, 'm'));
         dir.write("dlpath.txt", "files/\r\nmore/\r\n");
       },
       0, progress("2    ]"), {{"graph/dndat1", row(1, "ANN", 300, 1, "100.00", 20, full)}}},
      {"names that would climb out of the directories give length 0 and still count",
       [&](const scratchdir& dir) {
         // Every one of them would lead to a real file of 4242 bytes.
         dir.write("x", std::string(4242, 'x'));
#ifndef _WIN32
         // No Windows file has a ':' in its name (wine would make one, which
         // Windows code then reads as a path on drive C:).
         dir.write("files/C:x", std::string(4242, 'c'));
#endif
         dir.write("dlpath.txt", "files/\r\n\r\n");
         // Behind files/, both ../x and ..\x would name the x in the root. None of the four may
         // add a byte, so the total is 0, each share is 0.00, and the rows stay in the order of
         // the log.
         dir.write("log.txt", "(D),A," + d + ",1,../x\r\n(D),B," + d + ",1,..\\x\r\n(D),C," + d +
                                  ",1,/etc/passwd\r\n(D),D," + d + ",1,C:x\r\n");
       },
       0, progress("5    ]"),
       {{"graph/dndat1", row(1, "A", 0, 1, " 0.00", 0, dark) + row(2, "B", 0, 1, " 0.00", 0, medium) +
                             row(3, "C", 0, 1, " 0.00", 0, light) + row(4, "D", 0, 1, " 0.00", 0, light)}}},
      {"a configuration that is a directory",
       [&](const scratchdir& dir) {
         // The file has to go first: a directory cannot be made under a name that is taken.
         std::filesystem::remove(dir.path("dlboard.cfg"));
         dir.mkdir("dlboard.cfg");
       },
       255, "Error opening cfgfile\n  \"<root>/dlboard.cfg\": Is a directory\n", {}},
      {"a graph directory that is a file",
       [&](const scratchdir& dir) {
         // graphfiles() cannot list a file and gives an empty list, which is why this case expects
         // no bulletins. That the file itself survives is checked in aGraphThatIsAFileIsLeftAlone.
         std::filesystem::remove(dir.path("graph"));
         dir.write("graph", "not a directory\r\n");
       },
       // Windows says that the path is not found.
       255, progress("2    ]") + (hostdospaths
                                      ? "Error opening bulletin file:: No such file or directory\n"
                                        "  \"<root>/graph/dndat1\": No such file or directory\n"
                                      : "Error opening bulletin file:: Not a directory\n"
                                        "  \"<root>/graph/dndat1\": Not a directory\n"),
       {}},
      {"a log that is the bulletin the run replaces: it is read as it was before "
       "(its first row of 117 bytes in two pieces)",
       [&](const scratchdir& dir) {
         // The first row's 117 bytes are pieces of 99 and 18, and the second row is one more:
         // three pieces, so the counter shows 4. None is a download line, so the new bulletin is
         // empty. Had the bulletin been emptied before the log was read, the counter would have
         // stayed blank.
         dir.write("graph/dndat1", row(1, "OLD", 1, 1, "100.00", 20, full) + row(2, "OLDER", 0, 1, " 0.00", 0, full));
         // Written out because config() fixes the log path to log.txt.
         dir.write("dlboard.cfg", "10\r\ngraph/dndat1\r\ndlpath.txt\r\n0\r\n1\r\nR N B C P G F X\r\n");
       },
       0, progress("4    ]"), {{"graph/dndat1", ""}}},
  };

  std::string manyusers;
  std::string ranked;
  // Each user adds 1000 bytes to a total of 150,000,000. The rows are built alongside the log, so
  // the rank expected for a user is the position of that user's first line.
  for (std::uint32_t u = 1; u <= 150000; ++u) {
    char number[16];
    std::snprintf(number, sizeof number, "U%06u", static_cast<unsigned>(u));
    const std::string name = number;
    manyusers += "(D)," + name + "," + d + ",1,GAME.ZIP\r\n";
    // All equal: first-seen order; a share of 0.0007% each, no bar, so the
    // end characters shade down from the first row on.
    ranked += row(u, name, 1000, 1, " 0.00", 0, u == 1 ? dark : u == 2 ? medium : light);
  }
  cases.push_back({"150,000 distinct users, every one ranked and listed",
                   [&](const scratchdir& dir) {
                     // The toplimit of 10 from makebbs() would cut the list after ten rows.
                     dir.write("dlboard.cfg", config("4294967295", "1"));
                     dir.write("log.txt", manyusers);
                   },
                   0, progress("150001"), {{"graph/dndat1", ranked}}});

  // check() uses EXPECT, so a failing case does not keep the later ones from running.
  for (const hostilecase& c : cases) check(c);
}

// FIFOs, sockets and links are POSIX's; the Windows devices named as inputs
// are in windowsprograms.devicesAsInputsNeitherHangNorMislead.
TEST(hostile, bulletincount4294967295WithNoUsersWrites32767EmptyBulletins) {
#ifdef _WIN32
  // The skip returns at run time, so the rest of the test must still compile on Windows.
  GTEST_SKIP() << "32767 bulletins, each flushed to disk before its replace, take more than the "
                  "two minutes a run may have under wine";
#endif
  files manybulletins;
  for (int k = 1; k <= 32767; ++k) manybulletins.emplace_back("graph/dndat" + std::to_string(k), "");
  // Made in number order but compared in the string order of graphfiles(), so they are sorted the
  // same way here.
  std::sort(manybulletins.begin(), manybulletins.end());
  check({"bulletincount 4294967295 with no users writes 32767 empty bulletins",
         [&](const scratchdir& dir) {
           dir.write("dlboard.cfg", config("10", "4294967295"));
           // With no users each bulletin is an empty file, which keeps the expected contents to
           // "".
           dir.write("log.txt", "");
         },
         0, progress("     ]"), manybulletins});
}

TEST(hostile, specialFilesNeitherHangNorMislead) {
#ifdef _WIN32
  // The #else matters here: makefifo() and makesocket() are not declared on Windows, so the cases
  // must not be compiled there.
  GTEST_SKIP() << "FIFOs, sockets, devices under /dev and symbolic links";
#else
  const hostilecase cases[] = {
      {"a FIFO in place of a download file gives no length",
       [&](const scratchdir& dir) {
         // The FIFO takes the place of the first match. As with the directory above, the 300-byte
         // file under more/ shows that the search goes on to the next prefix.
         makefifo(dir, "files/GAME.ZIP");
         dir.write("more/GAME.ZIP", std::string(300, 'm'));
         dir.write("dlpath.txt", "files/\r\nmore/\r\n");
       },
       0, progress("2    ]"), {{"graph/dndat1", row(1, "ANN", 300, 1, "100.00", 20, full)}}},
      {"a socket in place of a download file gives no length",
       [&](const scratchdir& dir) {
         makesocket(dir, "files/GAME.ZIP");
         dir.write("more/GAME.ZIP", std::string(300, 'm'));
         dir.write("dlpath.txt", "files/\r\nmore/\r\n");
       },
       0, progress("2    ]"), {{"graph/dndat1", row(1, "ANN", 300, 1, "100.00", 20, full)}}},
      {"a link to /dev/zero in place of a download file gives no length",
       [&](const scratchdir& dir) {
         // create_symlink fails on a name that exists, so the real file is removed first. Reading
         // through the link would never reach an end.
         std::filesystem::remove(dir.path("files/GAME.ZIP"));
         std::filesystem::create_symlink("/dev/zero", dir.path("files/GAME.ZIP"));
         dir.write("more/GAME.ZIP", std::string(300, 'm'));
         dir.write("dlpath.txt", "files/\r\nmore/\r\n");
       },
       0, progress("2    ]"), {{"graph/dndat1", row(1, "ANN", 300, 1, "100.00", 20, full)}}},
      {"a configuration that is a FIFO with no writer",
       [&](const scratchdir& dir) { makefifo(dir, "dlboard.cfg"); },
       255, "Error opening cfgfile\n  \"<root>/dlboard.cfg\": Not a regular file\n", {}},
      {"a log that is a FIFO with no writer",
       [&](const scratchdir& dir) { makefifo(dir, "log.txt"); },
       0, "Error opening downtxtfile\n  \"log.txt\": Not a regular file\n" + progress("     ]"),
       {{"graph/dndat1", ""}}},
      {"a log that is a link to /dev/zero",
       [&](const scratchdir& dir) {
         std::filesystem::remove(dir.path("log.txt"));
         std::filesystem::create_symlink("/dev/zero", dir.path("log.txt"));
       },
       0, "Error opening downtxtfile\n  \"log.txt\": Not a regular file\n" + progress("     ]"),
       {{"graph/dndat1", ""}}},
      {"a dlpath file that is a FIFO with no writer",
       [&](const scratchdir& dir) { makefifo(dir, "dlpath.txt"); },
       254, "Error opening dlpath file\n  \"dlpath.txt\": Not a regular file\n", {}},
      {"a bulletin that is a link to itself",
       [&](const scratchdir& dir) { std::filesystem::create_symlink("dndat1", dir.path("graph/dndat1")); },
       255, progress("2    ]") + "Error opening bulletin file:: Too many levels of symbolic links\n"
                                 "  \"<root>/graph/dndat1\": Too many levels of symbolic links\n",
       {{"graph/dndat1", "<link>"}}},
      {"a bulletin that is a FIFO with no reader",
       [&](const scratchdir& dir) { makefifo(dir, "graph/dndat1"); },
       255, progress("2    ]") + "Error opening bulletin file:: Not a regular file\n"
                                 "  \"<root>/graph/dndat1\": Not a regular file\n",
       {{"graph/dndat1", "<other>"}}},
  };
  for (const hostilecase& c : cases) check(c);
#endif
}

TEST(hostile, aGraphThatIsAFileIsLeftAlone) {
  scratchdir dir;
  makebbs(dir);
  std::filesystem::remove(dir.path("graph"));
  dir.write("graph", "not a directory\r\n");
  // Run directly rather than through check(), which compares what is inside graph/ and so would
  // not notice a changed file of that name.
  childresult run = runchild(DLBOARD_BIN, {}, dir.root, nullptr, 60);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(dir.read("graph"), "not a directory\r\n");
}

}  // namespace
