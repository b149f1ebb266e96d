#include "text/namelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memfiles.h"

namespace {

// The rules of the lines themselves are the exclusion file's, tested with
// it (tests/tally/exclusions_test.cc); here what a list of them adds: the
// order, every name as often as it stands, and why a file gave none.
TEST(readnamelist, givesEveryNameInTheOrderOfTheFile) {
  memfiles files;
  files.readchunk = 3;
  files.addfile("/bbs/own.txt", "Zed\r\nAnn\r\n\r\nZed\r\n" + std::string(120, 'L') + "\r\nlast");
  std::vector<std::string> names;
  std::string error = "stale";
  EXPECT_EQ(readnamelist(files, "own.txt", [&](std::string_view name) { names.emplace_back(name); },
                         error),
            namelistresult::read);
  EXPECT_EQ(names, (std::vector<std::string>{"Zed", "Ann", "Zed", std::string(120, 'L'), "last"}));
  EXPECT_EQ(error, "");
  EXPECT_EQ(files.openinputs(), 0u);
}

TEST(readnamelist, saysWhyAFileGaveNoNames) {
  struct failcase {
    const char* what;
    namelistresult result;
    std::string error;
    std::size_t names;
  };
  const failcase cases[] = {
      {"no file", namelistresult::absent, "No such file or directory", 0},
      {"a directory", namelistresult::cannotopen, "Is a directory", 0},
      {"a read failing after the first name", namelistresult::readerror, "Input/output error", 1},
  };
  for (const failcase& c : cases) {
    memfiles files;
    if (c.result == namelistresult::cannotopen) files.adddirectory("/bbs/own.txt");
    if (c.result == namelistresult::readerror) {
      files.addfile("/bbs/own.txt", "Guest\r\nOld Alias\r\n");
      files.readchunk = 7;
      files.failreadpath = "/bbs/own.txt";
      files.failreadat = 7;
    }
    std::size_t names = 0;
    std::string error;
    EXPECT_EQ(readnamelist(files, "own.txt", [&](std::string_view) { ++names; }, error), c.result)
        << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(names, c.names) << c.what;
  }
}

}  // namespace
