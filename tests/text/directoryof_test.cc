/*
 * Checks the splitting of a path after its last separator and the joining of a directory with a
 * name. The tables differ by host, because a backslash separates on Windows but is part of a name
 * elsewhere.
 */
#include "text/directoryof.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct directorycase {
  std::string path;
  std::string directory;
};

TEST(directoryof, endsAtTheLastSeparatorOfTheHost) {
  // The directory keeps its separator, so putting the name straight after it restores the path; a
  // path without any separator gives an empty directory.
  const directorycase cases[] = {
      {"/bbs/graph/dndat", "/bbs/graph/"},
      {"files/gmaes/", "files/gmaes/"},
      {"/dndat", "/"},
      {"dndat", ""},
      {"", ""},
      {"a//b", "a//"},
#ifdef _WIN32
      // Both separators end a directory on Windows, whichever comes last.
      {"C:\\BBS\\graph\\dndat", "C:\\BBS\\graph\\"},
      {"C:\\BBS/graph\\dndat", "C:\\BBS/graph\\"},
      {"C:\\BBS\\graph/dndat", "C:\\BBS\\graph/"},
      {"C:dndat", ""},
#else
      // A backslash is an ordinary byte of a POSIX name.
      {"C:\\BBS\\graph\\dndat", ""},
      {"/bbs/odd\\name", "/bbs/"},
#endif
  };
  for (const directorycase& c : cases) EXPECT_EQ(directoryof(c.path), c.directory) << c.path;
}

struct joincase {
  std::string directory;
  std::string name;
  std::string joined;
};

TEST(joinpath, putsOneSeparatorOfTheHostBetween) {
  // An empty directory adds no separator, as "/user.lst" would point to the root.
  const joincase cases[] = {
      {"/sbbs/data/", "user", "/sbbs/data/user"},
      {"", "user.lst", "user.lst"},
#ifdef _WIN32
      {"C:\\SBBS\\DATA", "USER", "C:\\SBBS\\DATA\\USER"},
      {"C:\\SBBS\\DATA\\", "USER", "C:\\SBBS\\DATA\\USER"},
      {"C:/SBBS/DATA/", "USER", "C:/SBBS/DATA/USER"},
      {"data", "users.dat", "data\\users.dat"},
#else
      {"/sbbs/data", "user", "/sbbs/data/user"},
      {"data", "users.dat", "data/users.dat"},
      {"odd\\", "user", "odd\\/user"},
#endif
  };
  for (const joincase& c : cases) EXPECT_EQ(joinpath(c.directory, c.name), c.joined) << c.directory;
}

}  // namespace
