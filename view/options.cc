/*
 * Turns the argument list into viewoptions in two steps: parseoptions sorts it into options and
 * operands, then readoptions applies the options one after another and checks the number of files.
 * Where two options set the same field, as --plain and --colour do, the one applied later stands.
 * The first problem ends the reading with a message in error, and fields set before it keep their
 * values. The help and version texts are built here too.
 */
#include "view/options.h"

#include "text/options.h"

namespace {

// The loop in readoptions compares with the first name of an entry only, so an option given by its
// second name has to arrive under the first.
const knownoption viewoptionlist[] = {
    {"--help", "-h", false},       {"--version", "", false},     {"--plain", "", false},
    {"--colour", "--color", false}, {"--no-xcodes", "", false},   {"--no-pipecodes", "", false},
    {"--png", "", true},           {"--html", "", true},
};

const char* const pictureneeds = "--png needs the name of the picture to write";
const char* const pageneeds = "--html needs the name of the page to write";

}  // namespace

bool readoptions(const std::vector<std::string>& arguments, viewoptions& options, std::string& error) {
  givenarguments given;
  if (!parseoptions(arguments, viewoptionlist, given, error)) {
    // These comparisons depend on the exact wording parseoptions uses; a message that differs is
    // passed on unchanged.
    if (error == "--png needs a value") error = pictureneeds;
    if (error == "--html needs a value") error = pageneeds;
    return false;
  }
  for (const givenoption& option : given.options) {
    if (option.name == "--help") {
      options.help = true;
    } else if (option.name == "--version") {
      options.version = true;
    } else if (option.name == "--plain") {
      options.output = viewoptions::form::plain;
    } else if (option.name == "--colour") {
      options.output = viewoptions::form::colour;
    } else if (option.name == "--no-xcodes") {
      options.codes.xcodes = false;
    } else if (option.name == "--no-pipecodes") {
      options.codes.pipecodes = false;
    } else if (option.name == "--png" || option.name == "--html") {
      bool picture = option.name == "--png";
      // An empty name is refused here because an empty picture or page later means that none was
      // asked for.
      if (option.value.empty()) {
        error = picture ? pictureneeds : pageneeds;
        return false;
      }
      (picture ? options.picture : options.page) = option.value;
    }
  }
  options.files = std::move(given.operands);
  // Help and version need no file, so the checks below are skipped; a bad argument has already
  // failed above.
  if (options.help || options.version) return true;
  if (options.files.empty()) {
    error = "no file to show";
    return false;
  }
  // A picture or a page is made of one file.
  std::string others = std::to_string(options.files.size());
  if (!options.picture.empty() && options.files.size() != 1) {
    error = "--png draws one file, not " + others;
    return false;
  }
  if (!options.page.empty() && options.files.size() != 1) {
    error = "--html writes one file, not " + others;
    return false;
  }
  return true;
}

std::string usagetext(bool withpicture) {
  std::string text =
      "usage: boardview [OPTION]... FILE...\n"
      "       boardview --png PICTURE.png [OPTION]... FILE\n"
      "       boardview --html PAGE.html [OPTION]... FILE\n"
      "Shows each bulletin FILE as a caller's 80-column terminal shows it: the\n"
      "code page 437 bytes as UTF-8, the ANSI escapes, \"@POS:nn@\" and the colour\n"
      "codes \"@Xbf\" and \"|nn\" interpreted. In colour on a terminal, plain text\n"
      "otherwise.\n"
      "\n"
      "  --plain          plain text without escape codes, even on a terminal\n"
      "  --colour         colour escape codes, even when not on a terminal\n"
      "  --no-xcodes      show \"@Xbf\" codes as they stand\n"
      "  --no-pipecodes   show \"|nn\" codes as they stand\n"
      "  --png PICTURE    draw FILE as a PNG picture into PICTURE instead\n";
  // Stands between the two halves of the text so that the remark lands right under the --png
  // entry.
  if (!withpicture) text += "                   (not in this build: it was made without libansilove)\n";
  text +=
      "  --html PAGE      write FILE as a web page (HTML, UTF-8, no script) into PAGE\n"
      "  -h, --help       show this help and exit\n"
      "  --version        show the version and exit\n";
  return text;
}

// BOARDVIEW_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
std::string versiontext() { return "boardview " BOARDVIEW_VERSION "\n"; }
