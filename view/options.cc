/*
 * Turns the command line into a viewoptions and supplies the help and version texts. A table ties
 * each option's spellings to a small function that stores its effect. readoptions has the
 * arguments parsed against that table, then has the options found applied, and last checks the
 * number of files against the outputs asked for.
 */
#include "view/options.h"

#include "text/options.h"

namespace {

const char* const pictureneeds = "--png needs the name of the picture to write";
const char* const pageneeds = "--html needs the name of the page to write";

bool takehelp(viewoptions& into, const std::string&, std::string&) {
  into.help = true;
  return true;
}

bool takeversion(viewoptions& into, const std::string&, std::string&) {
  into.version = true;
  return true;
}

// Shares one field with takecolour, so whichever of the two is applied last decides the output.
bool takeplain(viewoptions& into, const std::string&, std::string&) {
  into.output = viewoptions::form::plain;
  return true;
}

bool takecolour(viewoptions& into, const std::string&, std::string&) {
  into.output = viewoptions::form::colour;
  return true;
}

bool takenoxcodes(viewoptions& into, const std::string&, std::string&) {
  into.codes.xcodes = false;
  return true;
}

bool takenopipecodes(viewoptions& into, const std::string&, std::string&) {
  into.codes.pipecodes = false;
  return true;
}

// An empty name is refused because an empty picture field means that none was asked for: the
// option would otherwise be dropped silently.
bool takepicture(viewoptions& into, const std::string& value, std::string& error) {
  if (value.empty()) {
    error = pictureneeds;
    return false;
  }
  into.picture = value;
  return true;
}

bool takepage(viewoptions& into, const std::string& value, std::string& error) {
  if (value.empty()) {
    error = pageneeds;
    return false;
  }
  into.page = value;
  return true;
}

// A new option needs a row here and its own lines in usagetext, which is not built from this
// table.
const optionuse<viewoptions> viewoptionlist[] = {
    {{"--help", "-h", false}, takehelp},
    {{"--version", "", false}, takeversion},
    {{"--plain", "", false}, takeplain},
    {{"--colour", "--color", false}, takecolour},
    {{"--no-xcodes", "", false}, takenoxcodes},
    {{"--no-pipecodes", "", false}, takenopipecodes},
    {{"--png", "", true}, takepicture},
    {{"--html", "", true}, takepage},
};

}  // namespace

// When this returns false, options may already be partly filled in, so the caller should use only
// error.
bool readoptions(const std::vector<std::string>& arguments, viewoptions& options, std::string& error) {
  givenarguments given;
  if (!parseoptions(arguments, knownoptions<viewoptions>(viewoptionlist), given, error)) {
    // These comparisons rely on the parser's exact wording; they give a missing value the same
    // message as an empty one.
    if (error == "--png needs a value") error = pictureneeds;
    if (error == "--html needs a value") error = pageneeds;
    return false;
  }
  if (!takeoptions(given, viewoptionlist, options, error)) return false;
  options.files = std::move(given.operands);
  // Help and version need no file, so they leave before the counts below; a bad option has already
  // failed by then.
  if (options.help || options.version) return true;
  if (options.files.empty()) {
    error = "no file to show";
    return false;
  }
  // A picture or a page is made of one file.
  std::string others = std::to_string(options.files.size());
  // drawfile takes only the first of the files, so a second one would go unnoticed without this
  // check.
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
  // Continues the --png entry, so it has to be added before the --html lines.
  if (!withpicture) text += "                   (not in this build: it was made without libansilove)\n";
  text +=
      "  --html PAGE      write FILE as a web page (HTML, UTF-8, no script) into PAGE\n"
      "  -h, --help       show this help and exit\n"
      "  --version        show the version and exit\n";
  return text;
}

// BOARDVIEW_VERSION must expand to a string literal, as it is joined to its neighbours at compile
// time.
std::string versiontext() { return "boardview " BOARDVIEW_VERSION "\n"; }
