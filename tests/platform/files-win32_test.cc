// The Win32 file system: devices never opened, names taken in the OEM code
// page, the working directory with its drive letter, and the replace of a
// bulletin (read-only refused, nothing left beside it), and inputs that the
// BBS goes on writing while they are read.
#include "platform/files-win32.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>
#include <windows.h>

#include "platform/text-win32.h"
#include "support/scratch.h"

namespace {

std::wstring wide(const std::string& path) { return widepath(path); }

TEST(win32files, devicesAreKnownByTheirNames) {
  struct namecase {
    const wchar_t* path;
    bool device;
  } const cases[] = {
      {L"NUL", true},          {L"nul", true},          {L"NUL.TXT", true},
      {L"con", true},          {L"CON.ZIP", true},      {L"PRN", true},
      {L"AUX.DAT", true},      {L"COM1", true},         {L"com9.zip", true},
      {L"LPT1", true},         {L"LPT9.TXT", true},     {L"COM\u00B9", true},
      {L"CONIN$", true},       {L"CONOUT$", true},      {L"NUL  .TXT", true},
      {L"C:\\BBS\\FILES\\NUL", true},                   {L"FILES/COM2.ZIP", true},
      {L"\\\\.\\PhysicalDrive0", true},
      {L"NULL", false},        {L"CONSOLE.TXT", false}, {L"COM0", false},
      {L"COM10", false},       {L"LPT", false},         {L"AUXILIARY", false},
      {L"C:\\NUL\\GAME.ZIP", false},                    {L"GAME.ZIP", false},
      {L"", false},
  };
  for (const namecase& c : cases) {
    std::string shown;
    oempath(c.path, shown);
    EXPECT_EQ(namesdevice(c.path), c.device) << shown;
  }
}

TEST(win32files, devicesAndDirectoriesNeverOpenNorMeasure) {
  scratchdir dir;
  dir.mkdir("adirectory");
  dir.write("GAME.ZIP", "12345");
  win32files files;
  for (const std::string name : {"NUL", "CON", "COM1", "LPT1.TXT", "aux.zip", "adirectory"}) {
    inputfailure failure;
    EXPECT_EQ(files.openinput(dir.path(name), failure), -1) << name;
    EXPECT_EQ(failure.error, name == "adirectory" ? "Is a directory" : "Not a regular file") << name;
    EXPECT_FALSE(failure.missing) << name;
    std::uint64_t length = 99;
    int base = files.opendirectory(dir.root + "\\");
    ASSERT_GE(base, 0);
    std::string error;
    EXPECT_EQ(files.measureat(base, name.c_str(), length, error), measured::absent) << name;
    EXPECT_EQ(length, 99u) << name;
    files.closedirectory(base);
  }
  std::uint64_t length = 0;
  int base = files.opendirectory(dir.root + "\\");
  std::string error;
  EXPECT_EQ(files.measureat(base, "GAME.ZIP", length, error), measured::found);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(files.measureat(workingdirhandle, dir.path("GAME.ZIP").c_str(), length, error),
            measured::found);
  files.closedirectory(base);
  EXPECT_EQ(files.opendirectory(dir.path("GAME.ZIP")), -1);
}

TEST(win32files, namesAreTheBytesInTheOemCodePage) {
  if (GetOEMCP() != 437) GTEST_SKIP() << "the OEM code page here is " << GetOEMCP() << ", not 437";
  scratchdir dir;
  // "\x81" is u with diaeresis in code page 437 (and nothing in 1252).
  HANDLE file = CreateFileW((wide(dir.root) + L"\\\u00FCBER.ZIP").c_str(), GENERIC_WRITE, 0,
                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  WriteFile(file, "abc", 3, &put, nullptr);
  CloseHandle(file);
  win32files files;
  int base = files.opendirectory(dir.root + "\\");
  std::uint64_t length = 0;
  std::string error;
  EXPECT_EQ(files.measureat(base, "\x81" "BER.ZIP", length, error), measured::found);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(files.measureat(base, "\xFC" "BER.ZIP", length, error),
            measured::absent);  // the ANSI byte
  inputfailure failure;
  int input = files.openinput(dir.root + "\\\x81" "BER.ZIP", failure);
  EXPECT_GE(input, 0);
  files.closeinput(input);
}

TEST(win32files, theWorkingDirectoryAsWindowsReportsIt) {
  scratchdir dir;
  wchar_t saved[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, saved);
  ASSERT_TRUE(SetCurrentDirectoryW(wide(dir.root).c_str()));
  wchar_t reported[MAX_PATH];
  // On success the returned length leaves out the terminating null, so the view below covers
  // exactly the path.
  DWORD length = GetCurrentDirectoryW(MAX_PATH, reported);
  std::string expected;
  ASSERT_TRUE(oempath(std::wstring_view(reported, length), expected));
  win32files files;
  std::string workingdir = files.workingdirectory();
  // The current directory belongs to the whole process and Windows will not remove a directory in
  // use as one, so the old one is put back before the checks on workingdir and before dir goes.
  SetCurrentDirectoryW(saved);
  EXPECT_EQ(workingdir, expected);
  // The size is asserted first because substr and back below need a string that is long enough.
  ASSERT_GE(workingdir.size(), 3u);
  EXPECT_EQ(workingdir.substr(1, 2), ":\\");  // a drive letter, backslashes
  EXPECT_NE(workingdir.back(), '\\');
}

TEST(win32files, aBulletinIsReplacedWholeWithNothingLeftBeside) {
  scratchdir dir;
  dir.write("graph/dndat1", "the old bulletin\r\n");
  win32files files;
  // The first name replaces an existing bulletin and the second creates a new one; both take the
  // same begin, write and commit steps.
  for (const char* name : {"graph\\dndat1", "graph\\dndat2"}) {
    std::string error;
    int handle = files.beginreplace(dir.root + "\\" + name, error);
    ASSERT_GE(handle, 0) << error;
    EXPECT_TRUE(files.writereplace(handle, "new\r\n", error)) << error;
    ownershiplost lost;
    EXPECT_TRUE(files.commitreplace(handle, error, lost)) << error;
    EXPECT_FALSE(lost.owner || lost.group);
  }
  EXPECT_EQ(dir.read("graph/dndat1"), "new\r\n");
  EXPECT_EQ(dir.read("graph/dndat2"), "new\r\n");
  EXPECT_EQ(listing(dir.path("graph")), (std::vector<std::string>{"dndat1", "dndat2"}));

  // Abandoned: the old one stays, the temporary file goes.
  std::string error;
  int handle = files.beginreplace(dir.root + "\\graph\\dndat1", error);
  ASSERT_GE(handle, 0);
  files.writereplace(handle, "half", error);
  files.abandonreplace(handle);
  EXPECT_EQ(dir.read("graph/dndat1"), "new\r\n");
  EXPECT_EQ(listing(dir.path("graph")), (std::vector<std::string>{"dndat1", "dndat2"}));
}

// An input held open keeps the running BBS from nothing: a log or user base
// it opens to write, with whatever it lets others do, it still opens; it
// writes and deletes the file while the run reads it.
TEST(win32files, anInputHeldOpenLetsTheBbsWriteAndDeleteIt) {
  scratchdir dir;
  dir.write("data/users.dat", "record 1");
  win32files files;
  inputfailure failure;
  inputhandle input = openheldinput(files, dir.root + "\\data\\users.dat", failure);
  ASSERT_TRUE(input.held()) << failure.error;
  struct opening {
    DWORD access;
    DWORD share;
  };
  const opening bbsopens[] = {
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ},
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
      {FILE_APPEND_DATA, FILE_SHARE_READ},
  };
  std::wstring path = wide(dir.root + "\\data\\users.dat");
  for (const opening& bbs : bbsopens) {
    HANDLE file = CreateFileW(path.c_str(), bbs.access, bbs.share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "access " << bbs.access << ", share " << bbs.share
                                          << ": error " << GetLastError();
    SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD wrote = 0;
    EXPECT_TRUE(WriteFile(file, "+", 1, &wrote, nullptr));
    CloseHandle(file);
  }
  char bytes[64] = {};
  std::string error;
  EXPECT_EQ(files.readinput(input.get(), bytes, sizeof bytes, error), 12) << error;
  EXPECT_EQ(std::string(bytes, 12), "record 1++++");
  EXPECT_TRUE(DeleteFileW(path.c_str())) << GetLastError();
}

// What another run (a thread: a Win32 mutex is its owning thread's) gets
// when it asks for the lock of directory without waiting.
int otherrunasks(const std::string& directory) {
  // The start value is negative, so a thread that never stored an answer could not pass for one
  // that got the lock.
  int got = -3;
  std::thread other([&] {
    win32files files;
    // The handle is a temporary, so a lock that was taken is given back at the end of this
    // statement, on the thread that took it and while files still exists. Asking therefore never
    // keeps the lock from a later caller.
    got = holdwritinglock(files, directory, false).get();
  });
  other.join();
  // A lock that was got comes back as 0 whatever its handle number; a negative reason is passed on
  // as it is.
  return got < 0 ? got : 0;
}

// The lock is named for the directory whatever separators and case its path
// is written with; held, it lets the killed runs' temporary files be swept,
// and only then.
TEST(win32files, theLockIsTheDirectorysAndSweepsOnlyWhenAsked) {
  scratchdir dir;
  dir.write("graph/dndat1", "a bulletin\r\n");
  dir.write("graph/.bulletin.AbCd1234", "left by a killed run");
  dir.write("graph/.bulletin.short", "not of the form");
  win32files files;
  lockhandle lock = holdwritinglock(files, dir.root + "\\graph\\", false);
  ASSERT_TRUE(lock.held());
  EXPECT_EQ(otherrunasks(dir.root + "/GRAPH"), lockbusy);
  // Taking the lock removes nothing by itself: the killed run's file is still there until the
  // sweep is asked for.
  EXPECT_EQ(listing(dir.path("graph")),
            (std::vector<std::string>{".bulletin.AbCd1234", ".bulletin.short", "dndat1"}));
  // Only a name of the full form goes: .bulletin.AbCd1234, with eight characters after the second
  // dot, is removed, and .bulletin.short with five stays.
  files.removestaletemps(lock.get());
  EXPECT_EQ(listing(dir.path("graph")), (std::vector<std::string>{".bulletin.short", "dndat1"}));
  lock.reset();
  EXPECT_EQ(otherrunasks(dir.root + "/graph"), 0);
  // A directory that does not exist gives lockunavailable, not lockbusy, so a caller can tell that
  // waiting would not help.
  EXPECT_EQ(holdwritinglock(files, dir.root + "\\nowhere", false).get(), lockunavailable);
}

// A killed run's staged file beside any output goes with the next
// replacement in that directory, once a run; one a live writer holds open,
// and any other name, stay. An output's place is its directory's and its
// name's whatever the case or a dot at the end.
TEST(win32files, theNextReplacementInADirectoryRemovesWhatKilledRunsStaged) {
  scratchdir dir;
  dir.write("web/top.json", "yesterday's\n");
  dir.write("web/.bulletin.AbCd1234", "the whole ranking a killed run staged");
  dir.write("web/.bulletin.short", "not of the form");
  win32files live;
  std::string error;
  replacementhandle writing = beginheldreplace(live, dir.path("web/page.html"), error);
  ASSERT_TRUE(writing.held()) << error;
  std::vector<std::string> before = listing(dir.path("web"));
  ASSERT_EQ(before.size(), 3u);  // the killed run's file is gone with live's own sweep
  dir.write("web/.bulletin.Dead0000", "left by another killed run");
  win32files files;
  replacementhandle replacement = beginheldreplace(files, dir.path("web/top.json"), error);
  ASSERT_TRUE(replacement.held()) << error;
  ASSERT_TRUE(files.writereplace(replacement.get(), "today's\n", error)) << error;
  ownershiplost lost;
  ASSERT_TRUE(commitheldreplace(replacement, error, lost)) << error;
  EXPECT_EQ(dir.read("web/top.json"), "today's\n");
  // live's staged file stays, the dead one went, and nothing else changed.
  EXPECT_EQ(listing(dir.path("web")), before);
  dir.write("web/.bulletin.Dead0001", "left meanwhile");
  beginheldreplace(files, dir.path("web/top.json"), error).reset();
  EXPECT_TRUE(dir.exists("web/.bulletin.Dead0001"));  // one sweep a run
  writing.reset();
  EXPECT_TRUE(samefile(files.placeofoutput(dir.path("web/TOP.JSON.")).file,
                       files.placeofoutput(dir.path("web\\top.json")).file));
  EXPECT_TRUE(sameplace(files.placeofoutput(dir.path("web/NEW.PNG")),
                        files.placeofoutput(dir.root + "\\web\\new.png")));
  EXPECT_FALSE(sameplace(files.placeofoutput(dir.path("web/new.png")),
                         files.placeofoutput(dir.path("web/new.html"))));
}

TEST(win32files, whatABulletinCannotBe) {
  scratchdir dir;
  dir.write("graph/locked", "read-only\r\n");
  ASSERT_TRUE(SetFileAttributesW(wide(dir.path("graph/locked")).c_str(), FILE_ATTRIBUTE_READONLY));
  dir.mkdir("graph/adirectory");
  struct refusal {
    const char* name;
    const char* error;
  } const cases[] = {
      {"graph\\locked", "Permission denied"},
      {"graph\\adirectory", "Permission denied"},
      {"nograph\\dndat1", "No such file or directory"},
  };
  win32files files;
  for (const refusal& c : cases) {
    std::string error;
    // The refusal comes from beginreplace itself, before a byte is written, so there is no handle
    // to abandon.
    EXPECT_EQ(files.beginreplace(dir.root + "\\" + c.name, error), -1) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
  EXPECT_EQ(dir.read("graph/locked"), "read-only\r\n");
  EXPECT_EQ(listing(dir.path("graph")), (std::vector<std::string>{"adirectory", "locked"}));
  // Windows does not delete a file that has the read-only attribute, so it is cleared to let the
  // scratch directory be removed.
  SetFileAttributesW(wide(dir.path("graph/locked")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
