#include "tally/dirlist.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/fakefiles.h"
#include "support/memfiles.h"
#include "support/scratch.h"
#include "tally/lookupsize.h"
#include "support/tallies.h"

namespace {

std::vector<std::string> prefixes(const dirlist& list) {
  std::vector<std::string> all;
  for (const direntry& entry : list.entries) all.push_back(entry.prefix);
  return all;
}

struct loadcase {
  const char* what;
  std::string bytes;
  std::vector<std::string> prefixes;
};

TEST(loaddirlist, everyLineIsAPrefixAsWritten) {
  const std::string a98(98, 'a'), a99(99, 'a'), a500(500, 'a');
  const loadcase cases[] = {
      {"DOS directories", "C:\\FILES\\\r\nD:\\MORE\\\r\n",
       {hostform("C:\\FILES\\"), hostform("D:\\MORE\\")}},
      {"blanks and case kept", " Files \\ \r\nUP\\\t\r\n", {hostform(" Files \\ "), hostform("UP\\\t")}},
      {"an empty line is an empty prefix", "a/\r\n\r\nb/\r\n", {"a/", "", "b/"}},
      {"a last line without a line end", "a/\r\nfiles", {"a/", "files"}},
      {"LF alone ends a line too", "a/\nb/\n", {"a/", "b/"}},
      {"CR inside a line is dropped", "a\r/\r\n", {"a/"}},
      {"a Ctrl-Z ends the file", "a/\r\n\x1a" "b/\r\n", {"a/"}},
      {"a Ctrl-Z first", "\x1a" "a/\r\n", {}},
      {"an empty file", "", {}},
      {"a NUL is kept", std::string("a\0b/\r\n", 6), {std::string("a\0b/", 4)}},
      {"98 characters are one line", a98 + "\r\nb/\r\n", {a98, "b/"}},
      {"99 characters: the line end is a line of its own", a99 + "\r\nb/\r\n", {a99, "", "b/"}},
      {"500 characters arrive in pieces of 99",
       a500 + "\r\n",
       {a99, a99, a99, a99, a99, std::string(5, 'a')}},
  };
  for (const loadcase& c : cases) {
    memfiles files;
    files.addfile("dlpath.txt", c.bytes);
    dirlist list;
    EXPECT_EQ(loaddirlist(list, files, "dlpath.txt"), dirliststatus::loaded) << c.what;
    EXPECT_EQ(prefixes(list), c.prefixes) << c.what;
    EXPECT_EQ(files.openinputs(), 0u) << c.what;
  }
}

TEST(loaddirlist, aPrefixWithANulCanFindNothing) {
  memfiles files;
  files.addfile("dlpath.txt", std::string("a\0b/\r\n", 6));
  dirlist list;
  ASSERT_EQ(loaddirlist(list, files, "dlpath.txt"), dirliststatus::loaded);
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_FALSE(list.entries[0].usable);
}

TEST(loaddirlist, noCapOnLinesOrTheirLength) {
  // 1000 directories, each listed by a prefix of 98 characters (the most a
  // line holds whole); every hundredth holds GAME.ZIP of its own length.
  scratchdir dir;
  ASSERT_LT(dir.root.size(), 50u);
  const std::string pad(98 - dir.root.size() - 1 - 5, 'd');
  std::string text;
  std::vector<std::string> expected;
  for (int i = 0; i < 1000; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%04d/", i);
    std::string name = pad + number;
    dir.mkdir(name);
    if (i % 100 == 7) dir.write(name + "GAME.ZIP", std::string(static_cast<size_t>(i), 'g'));
    text += dir.path(name) + "\r\n";
    expected.push_back(dir.path(name));
    ASSERT_EQ(expected.back().size(), 98u);
  }
  dir.write("dlpath.txt", text);
  fakefiles files;
  files.limit = 1024;  // the usual limit, whatever this process has
  dirlist list;
  int before = openhandles();
  ASSERT_EQ(loaddirlist(list, files, dir.path("dlpath.txt")), dirliststatus::loaded);
  EXPECT_EQ(prefixes(list), expected);
  // However many directories are listed, the run keeps most of its file
  // handles; the directories without one are still searched.
#ifdef _WIN32
  EXPECT_EQ(openhandles() - before, 0);  // a Windows directory is named, not held open
#else
  EXPECT_EQ(openhandles() - before, 256);
#endif
  // The first directory holding the file is number 7.
  EXPECT_EQ(lookedup(list, files, "GAME.ZIP"), 7u);
  EXPECT_EQ(files.lookups, 8u);
  list.entries.erase(list.entries.begin(), list.entries.begin() + 900);
  EXPECT_EQ(lookedup(list, files, "GAME.ZIP"), 907u);
}

TEST(loaddirlist, prefixesInOneDirectoryShareOneHandleAndTheFileIsClosed) {
  scratchdir dir;
  dir.write("files/GAME.ZIP", "12345");
  dir.write("files/AGAME.ZIP", "123");
  std::string text;
  for (int i = 0; i < 3000; ++i) text += dir.path(i % 2 ? "files/" : "files/A") + "\r\n";
  dir.write("dlpath.txt", text);
  fakefiles files;
  dirlist list;
  int before = openhandles();
  ASSERT_EQ(loaddirlist(list, files, dir.path("dlpath.txt")), dirliststatus::loaded);
#ifdef _WIN32
  EXPECT_EQ(openhandles(), before);  // a Windows directory is named, not held open
#else
  EXPECT_EQ(openhandles(), before + 1);
#endif
  ASSERT_EQ(list.entries.size(), 3000u);
  for (const direntry& entry : list.entries) EXPECT_EQ(entry.dirhandle, list.entries[0].dirhandle);
  EXPECT_EQ(lookedup(list, files, "GAME.ZIP"), 3u);
  list.entries.erase(list.entries.begin());
  EXPECT_EQ(lookedup(list, files, "GAME.ZIP"), 5u);

  // Prefixes without a directory part open nothing.
  dir.write("plain.txt", "A\r\nB\r\n\r\n");
  dirlist plain;
  before = openhandles();
  ASSERT_EQ(loaddirlist(plain, files, dir.path("plain.txt")), dirliststatus::loaded);
  EXPECT_EQ(openhandles(), before);
  EXPECT_EQ(prefixes(plain), (std::vector<std::string>{"A", "B", ""}));
}

TEST(loaddirlist, aFileThatCannotBeOpenedIsReported) {
  scratchdir dir;
  dir.mkdir("adirectory");
#ifdef _WIN32
  // Windows has no FIFO in a directory; its devices are refused by name.
  const std::string paths[] = {dir.path("missing.txt"), "", dir.path("adirectory"), "NUL",
                               dir.path("CON.txt")};
#else
  mkfifo(dir.path("fifo").c_str(), 0644);
  const std::string paths[] = {dir.path("missing.txt"), "", dir.path("adirectory"),
                               dir.path("fifo"), "/dev/null"};
#endif
  for (const std::string& path : paths) {
    fakefiles files;
    dirlist list;
    EXPECT_EQ(loaddirlist(list, files, path), dirliststatus::cannotopen) << path;
  }
}

TEST(loaddirlist, aReadFailingPartWayIsAnError) {
  for (std::size_t after : {0u, 8u, 12u, 25u}) {
    memfiles files;
    files.addfile("dlpath.txt", "first/\r\nsecond/\r\nthird/\r\n");
    files.failreadpath = files.absolute("dlpath.txt");
    files.failreadat = after;
    dirlist list;
    // Even once all bytes are in, the read that would find the end fails.
    EXPECT_EQ(loaddirlist(list, files, "dlpath.txt"), dirliststatus::readerror) << after;
    EXPECT_EQ(files.openinputs(), 0u) << after;
  }
}

}  // namespace

namespace {

struct foundcase {
  std::string prefix;
  std::string directory;  // directorypart
  bool found;
};

TEST(loaddirlist, eachEntryKnowsWhetherItsDirectoryIsThere) {
  const foundcase cases[] = {
      {"files/", "files/", true},
      {"files/PRE", "files/", true},
      {"files", "", true},  // the working directory
      {"", "", true},
      {"files/deeper/", "files/deeper/", true},
      {"gmaes/", "gmaes/", false},
      {"files/nowhere/", "files/nowhere/", false},
      {"files/A.ZIP/", "files/A.ZIP/", false},  // a file, not a directory
      {"/bbs/files/", "/bbs/files/", true},
      {"/", "/", true},
      {std::string("fi\0les/", 7), std::string("fi\0les/", 7), false},
      // A NUL after the last '/' finds no file, but the directory is there.
      {std::string("files/a\0b", 9), "files/", true},
      {std::string("a\0b", 3), "", true},
  };
  // With room for every handle, and with one handle only, so that most
  // directories are asked about without keeping one.
  for (std::size_t limit : {1024, 4}) {
    memfiles files;
    files.limit = limit;
    files.adddirectory("files/deeper");
    files.addfile("files/A.ZIP", "a");
    std::string text;
    for (const foundcase& c : cases) text += c.prefix + "\r\n";
    files.addfile("dlpath.txt", text);
    dirlist list;
    ASSERT_EQ(loaddirlist(list, files, "dlpath.txt"), dirliststatus::loaded);
    ASSERT_EQ(list.entries.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(directorypart(list.entries[i]), cases[i].directory) << cases[i].prefix;
      EXPECT_EQ(list.entries[i].found, cases[i].found) << cases[i].prefix << ", limit " << limit;
    }
    closedirlist(list);
    EXPECT_EQ(files.opendirectories(), 0u) << "limit " << limit;
  }
}

TEST(loaddirlist, aDirectoryWithoutAHandleToSpareIsNotCalledMissing) {
  // Handles for one directory only: the others cannot be opened for want
  // of handles, which says nothing of whether they are there. They keep no
  // handle and are asked about by their whole path; only the one that is
  // not there is not found.
  memfiles files;
  files.mostdirsopen = 1;
  files.addfile("files/A.ZIP", "a");
  files.addfile("more/B.ZIP", "bb");
  files.addfile("last/C.ZIP", "ccc");
  files.addfile("dlpath.txt", "files/\r\nmore/\r\ngmaes/\r\nlast/\r\n");
  dirlist list;
  ASSERT_EQ(loaddirlist(list, files, "dlpath.txt"), dirliststatus::loaded);
  ASSERT_EQ(list.entries.size(), 4u);
  const bool found[] = {true, true, false, true};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(list.entries[i].found, found[i]) << i;
  EXPECT_EQ(files.opendirectories(), 1u);
  EXPECT_EQ(lookedup(list, files, "A.ZIP"), 1u);
  EXPECT_EQ(lookedup(list, files, "B.ZIP"), 2u);
  EXPECT_EQ(lookedup(list, files, "C.ZIP"), 3u);
}

TEST(loaddirlist, aFileThatCannotBeOpenedOrReadSaysWhy) {
  memfiles files;
  files.adddirectory("dlpath.txt");
  dirlist list;
  EXPECT_EQ(loaddirlist(list, files, "dlpath.txt"), dirliststatus::cannotopen);
  EXPECT_EQ(list.error, "Is a directory");
  EXPECT_EQ(loaddirlist(list, files, "missing.txt"), dirliststatus::cannotopen);
  EXPECT_EQ(list.error, "No such file or directory");
  files.addfile("read.txt", "files/\r\nmore/\r\n");
  files.failreadpath = "/bbs/read.txt";
  files.failreadat = 3;
  EXPECT_EQ(loaddirlist(list, files, "read.txt"), dirliststatus::readerror);
  EXPECT_EQ(list.error, "Input/output error");
}

}  // namespace
