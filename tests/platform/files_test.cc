// The handles the file system hands out give themselves back exactly once:
// when they go, when another is moved over them, or when reset; never when
// moved away or let go. The in-memory file system stops at once on a handle
// given back twice.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/memfiles.h"

namespace {

TEST(heldhandle, anInputIsClosedOnceWhenItsLastOwnerGoes) {
  memfiles files;
  files.addfile("a", "a");
  files.addfile("b", "b");
  inputfailure failure;
  {
    inputhandle a = openheldinput(files, "a", failure);
    ASSERT_TRUE(a.held());
    inputhandle moved = std::move(a);
    EXPECT_FALSE(a.held());
    EXPECT_EQ(files.openinputs(), 1u);
    // Moved over, it closes what it held first.
    moved = openheldinput(files, "b", failure);
    EXPECT_EQ(files.openinputs(), 1u);
    EXPECT_EQ(files.inputs[static_cast<std::size_t>(moved.get())].path, files.absolute("b"));
  }
  EXPECT_EQ(files.openinputs(), 0u);

  inputhandle missing = openheldinput(files, "nowhere", failure);
  EXPECT_FALSE(missing.held());
  EXPECT_EQ(failure.error, "No such file or directory");

  inputhandle released = openheldinput(files, "a", failure);
  int raw = released.release();
  EXPECT_EQ(files.openinputs(), 1u);  // the caller owns it now
  files.closeinput(raw);
}

TEST(heldhandle, aDirectoryIsClosedWhenReset) {
  memfiles files;
  files.adddirectory("files");
  directoryhandle dir = openhelddirectory(files, "files");
  ASSERT_TRUE(dir.held());
  EXPECT_EQ(files.opendirectories(), 1u);
  dir.reset();
  EXPECT_FALSE(dir.held());
  EXPECT_EQ(files.opendirectories(), 0u);
}

TEST(heldhandle, aReplacementThatGoesUncommittedLeavesTheOldFile) {
  memfiles files;
  files.addfile("graph/dndat1", "old\r\n");
  std::string error;
  {
    replacementhandle r = beginheldreplace(files, "graph/dndat1", error);
    ASSERT_TRUE(r.held()) << error;
    ASSERT_TRUE(files.writereplace(r.get(), "new\r\n", error)) << error;
  }
  EXPECT_EQ(files.openoutputs(), 0u);
  EXPECT_EQ(files.contents("graph/dndat1"), "old\r\n");

  replacementhandle r = beginheldreplace(files, "graph/dndat1", error);
  ASSERT_TRUE(files.writereplace(r.get(), "new\r\n", error)) << error;
  ownershiplost lost;
  EXPECT_TRUE(commitheldreplace(r, error, lost)) << error;
  EXPECT_FALSE(r.held());  // spent: nothing is abandoned when it goes
  EXPECT_EQ(files.contents("graph/dndat1"), "new\r\n");
  EXPECT_FALSE(commitheldreplace(r, error, lost));
  EXPECT_EQ(error, "Bad file descriptor");
  EXPECT_EQ(files.openoutputs(), 0u);
}

TEST(heldhandle, aLockNotTakenKeepsWhyAndGivesNothingBack) {
  memfiles files;
  files.lockheldbyanother = true;
  {
    lockhandle busy = holdwritinglock(files, "/bbs/graph/", false);
    EXPECT_FALSE(busy.held());
    EXPECT_EQ(busy.get(), lockbusy);
    lockhandle waited = holdwritinglock(files, "/bbs/graph/", true);
    EXPECT_TRUE(waited.held());
    EXPECT_EQ(files.locks, 1);
  }
  EXPECT_EQ(files.locks, 0);
}

}  // namespace

namespace {

// The identity of what path opens as, or none when it does not open.
fileidentity identityof(filesystem& files, const std::string& path) {
  inputfailure failure;
  inputhandle input = openheldinput(files, path, failure);
  std::string error;
  return input.held() ? files.inputidentity(input.get(), error) : fileidentity{};
}

TEST(inputidentity, oneFileByAnyNameIsOneIdentityInMemory) {
  memfiles files;
  files.addfile("/bbs/logs/010625.log", "a");
  files.addfile("/bbs/logs/010725.log", "a");
  files.addlink("/bbs/today.log", "logs/010625.log");
  files.addlink("/bbs/old", "/bbs/logs");
  fileidentity first = identityof(files, "/bbs/logs/010625.log");
  ASSERT_TRUE(first.known);
  for (const char* spelling : {"logs/010625.log", "./logs/../logs//010625.log", "today.log",
                               "old/010625.log"})
    EXPECT_TRUE(samefile(identityof(files, spelling), first)) << spelling;
  EXPECT_FALSE(samefile(identityof(files, "logs/010725.log"), first));
  // A name where nothing is yet has no identity, the same as no other.
  EXPECT_FALSE(samefile(identityof(files, "logs/010825.log"), first));
  EXPECT_FALSE(samefile(fileidentity{}, fileidentity{}));
  // A file put in a name's place is another file.
  files.addfile("/bbs/logs/010625.log", "b");
  EXPECT_FALSE(samefile(identityof(files, "today.log"), first));
  files.noidentities = true;
  EXPECT_FALSE(identityof(files, "today.log").known);
  EXPECT_EQ(files.openinputs(), 0u);
}

}  // namespace
