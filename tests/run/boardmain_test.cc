/*
 * Runs a table of argument vectors through firstargument: argv[1] alone decides the request,
 * matched whole and case-sensitively, and anything else means an ordinary run.
 */
#include "run/boardmain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct argumentcase {
  // Held without the closing null, which the loop appends to a copy.
  std::vector<const char*> argv;
  request wanted;
};

TEST(boardmain, onlyTheFirstArgumentCanAskForATextAndOnlyExactly) {
  const argumentcase cases[] = {
      {{"dlboard"}, request::run},
      {{"dlboard", "--help"}, request::help},
      {{"dlboard", "-h"}, request::help},
      {{"dlboard", "--version"}, request::version},
      {{"dlboard", "--help", "--version"}, request::help},
      {{"dlboard", "--version", "-h"}, request::version},
      {{"dlboard", "x", "--help"}, request::run},
      {{"dlboard", "--HELP"}, request::run},
      {{"dlboard", "--help "}, request::run},
      {{"dlboard", "-help"}, request::run},
      {{"dlboard", "-V"}, request::run},
      {{"dlboard", "-v"}, request::run},
      {{"dlboard", ""}, request::run},
      {{}, request::run},
  };
  for (const argumentcase& c : cases) {
    std::vector<const char*> argv = c.argv;
    // Counted before the null goes on, so the terminator is not an argument: the empty case passes
    // argc 0 with argv[0] null.
    int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    EXPECT_EQ(firstargument(argc, argv.data()), c.wanted)
        << (argc > 1 ? argv[1] : "(no argument)");
  }
}

}  // namespace
