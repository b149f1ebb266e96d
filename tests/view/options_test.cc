/*
 * Passes argument lists to readoptions and compares the viewoptions it fills in and the error
 * text. One table covers the form of output, the switches for display codes, the picture and the
 * files; a second covers the page, alone or along with a picture. After a refusal the loops
 * compare just the result and the message. The last test searches the usage text for the option
 * names and for the remark on a build without pictures.
 */
#include "view/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct optioncase {
  std::vector<std::string> arguments;
  bool accepted;
  std::string error;
  std::vector<std::string> files;
  viewoptions::form output;
  bool xcodes;
  bool pipecodes;
  std::string picture;
};

using form = viewoptions::form;

TEST(readoptions, argumentsAndWhatTheyAskFor) {
  // Of the options for the form the later one wins: "--color --plain" gives plain. After "--" the
  // words "--plain" and "-x" are files, and "-" is a file even before it. A --png at the end of
  // the line and an empty "--png=" give the same message. Two files are fine by themselves but not
  // with --png, which draws one.
  const optioncase cases[] = {
      {{"a"}, true, "", {"a"}, form::automatic, true, true, ""},
      {{"a", "b"}, true, "", {"a", "b"}, form::automatic, true, true, ""},
      {{"--plain", "a"}, true, "", {"a"}, form::plain, true, true, ""},
      {{"a", "--colour"}, true, "", {"a"}, form::colour, true, true, ""},
      {{"--color", "--plain", "a"}, true, "", {"a"}, form::plain, true, true, ""},
      {{"--no-xcodes", "a"}, true, "", {"a"}, form::automatic, false, true, ""},
      {{"--no-pipecodes", "a"}, true, "", {"a"}, form::automatic, true, false, ""},
      {{"--png", "out.png", "a"}, true, "", {"a"}, form::automatic, true, true, "out.png"},
      {{"a", "--png=out.png"}, true, "", {"a"}, form::automatic, true, true, "out.png"},
      {{"-", "--", "--plain", "-x"}, true, "", {"-", "--plain", "-x"}, form::automatic, true, true, ""},
      {{}, false, "no file to show", {}, form::automatic, true, true, ""},
      {{"--plain"}, false, "no file to show", {}, form::plain, true, true, ""},
      {{"--bogus", "a"}, false, "unknown option --bogus", {}, form::automatic, true, true, ""},
      {{"-x", "a"}, false, "unknown option -x", {}, form::automatic, true, true, ""},
      {{"a", "--png"}, false, "--png needs the name of the picture to write", {"a"}, form::automatic,
       true, true, ""},
      {{"--png=", "a"}, false, "--png needs the name of the picture to write", {}, form::automatic, true,
       true, ""},
      {{"--png", "p", "a", "b"}, false, "--png draws one file, not 2", {"a", "b"}, form::automatic, true,
       true, "p"},
  };
  for (const optioncase& c : cases) {
    viewoptions options;
    std::string error;
    // The argument list itself labels a failure, since the rows have no description of their own.
    std::string what = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(readoptions(c.arguments, options, error), c.accepted) << what;
    // Accepted rows expect an empty text here, so this also checks that a good call leaves no
    // message behind.
    EXPECT_EQ(error, c.error) << what;
    // What options holds after a refusal is no part of the check; in those rows the columns from
    // files on only fill the struct.
    if (!c.accepted) continue;
    EXPECT_EQ(options.files, c.files) << what;
    EXPECT_EQ(options.output, c.output) << what;
    EXPECT_EQ(options.codes.xcodes, c.xcodes) << what;
    EXPECT_EQ(options.codes.pipecodes, c.pipecodes) << what;
    EXPECT_EQ(options.picture, c.picture) << what;
  }
}

TEST(readoptions, htmlNamesThePageOfOneFile) {
  struct pagecase {
    std::vector<std::string> arguments;
    bool accepted;
    std::string error;
    std::string page;
    std::string picture;
  } cases[] = {
      {{"--html", "out.html", "a"}, true, "", "out.html", ""},
      {{"a", "--html=out.html", "--png", "out.png"}, true, "", "out.html", "out.png"},
      {{"a", "--html"}, false, "--html needs the name of the page to write", "", ""},
      {{"--html=", "a"}, false, "--html needs the name of the page to write", "", ""},
      {{"--html", "p", "a", "b"}, false, "--html writes one file, not 2", "p", ""},
      {{"--html", "p"}, false, "no file to show", "p", ""},
      {{"--html", "p", "--html", "q", "a"}, false, "--html is given more than once", "", ""},
  };
  for (const pagecase& c : cases) {
    viewoptions options;
    std::string error;
    std::string what = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(readoptions(c.arguments, options, error), c.accepted) << what;
    EXPECT_EQ(error, c.error) << what;
    if (!c.accepted) continue;
    EXPECT_EQ(options.page, c.page) << what;
    EXPECT_EQ(options.picture, c.picture) << what;
    // The accepted rows all name the file "a", so it is stated here once and not in the table.
    EXPECT_EQ(options.files, std::vector<std::string>{"a"}) << what;
  }
}

TEST(readoptions, helpAndVersionNeedNoFile) {
  for (const char* argument : {"-h", "--help", "--version"}) {
    viewoptions options;
    std::string error;
    // The same call without these options would fail with "no file to show", so help and version
    // have to be looked at before the files are counted.
    EXPECT_TRUE(readoptions({argument}, options, error)) << argument;
    EXPECT_TRUE(options.help || options.version) << argument;
  }
}

TEST(usagetext, namesEveryOptionAndSaysWhenPicturesAreMissing) {
  for (const char* option : {"--plain", "--colour", "--no-xcodes", "--no-pipecodes", "--png", "--html",
                             "--help", "--version"}) {
    // The text returned by the call lives until the end of the full expression, so searching it
    // directly is fine.
    EXPECT_NE(usagetext(true).find(option), std::string::npos) << option;
  }
  // Both directions are checked: the remark has to be there for false and gone for true, so a text
  // that carries it regardless fails.
  EXPECT_EQ(usagetext(true).find("not in this build"), std::string::npos);
  EXPECT_NE(usagetext(false).find("not in this build"), std::string::npos);
}

}  // namespace
