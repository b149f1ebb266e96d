// The host's file system tells one file by any of its names: another
// spelling of its path or a hard link is the same file, a copy is another.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/hostfiles.h"
#include "support/scratch.h"

namespace {

// Asks for the identity through an open handle, so links in path are already followed. A path that
// does not open gives a default identity and leaves the reason in error; the handle closes itself
// on return.
fileidentity identityof(filesystem& files, const std::string& path, std::string& error) {
  inputfailure failure;
  inputhandle input = openheldinput(files, path, failure);
  if (!input.held()) {
    error = failure.error;
    return {};
  }
  return files.inputidentity(input.get(), error);
}

TEST(inputidentity, oneFileByAnyNameIsOneIdentityOnTheHost) {
  scratchdir dir;
  dir.write("logs/010625.log", "a");
  // The same single byte as 010625.log, so equal contents cannot pass for one identity below.
  dir.write("logs/010725.log", "a");
  std::filesystem::create_hard_link(dir.path("logs/010625.log"), dir.path("linked.log"));
  hostfiles files;
  std::string error;
  fileidentity first = identityof(files, dir.path("logs/010625.log"), error);
  // Stops here because an unknown identity matches nothing, and each comparison below would
  // mislead.
  ASSERT_TRUE(first.known) << error;
  for (const char* spelling : {"logs/./010625.log", "logs/../logs/010625.log", "linked.log"})
    EXPECT_TRUE(samefile(identityof(files, dir.path(spelling), error), first)) << spelling << error;
  EXPECT_FALSE(samefile(identityof(files, dir.path("logs/010725.log"), error), first));
  // Nothing was written under this name: the open fails, and the default identity that comes back
  // equals no file's.
  EXPECT_FALSE(samefile(identityof(files, dir.path("logs/010825.log"), error), first));
}

TEST(inputidentity, aSymbolicLinkIsTheFileItLeadsTo) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
  scratchdir dir;
  dir.write("logs/010625.log", "a");
  // A relative target is resolved from the link's own directory, so this leads to logs/010625.log
  // inside the scratch directory.
  std::filesystem::create_symlink("logs/010625.log", dir.path("today.log"));
  std::filesystem::create_directory_symlink("logs", dir.path("old"));
  hostfiles files;
  std::string error;
  fileidentity first = identityof(files, dir.path("logs/010625.log"), error);
  ASSERT_TRUE(first.known) << error;
  EXPECT_TRUE(samefile(identityof(files, dir.path("today.log"), error), first));
  EXPECT_TRUE(samefile(identityof(files, dir.path("old/010625.log"), error), first));
#endif
}

}  // namespace
