#include "view/options.h"

namespace {

bool takepicture(const std::string& path, viewoptions& options, std::string& error) {
  if (path.empty()) {
    error = "--png needs the name of the picture to write";
    return false;
  }
  options.picture = path;
  return true;
}

}  // namespace

bool readoptions(const std::vector<std::string>& arguments, viewoptions& options, std::string& error) {
  bool optionsend = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsend || argument.size() < 2 || argument[0] != '-') {
      options.files.push_back(argument);
    } else if (argument == "--") {
      optionsend = true;
    } else if (argument == "-h" || argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--plain") {
      options.output = viewoptions::form::plain;
    } else if (argument == "--colour" || argument == "--color") {
      options.output = viewoptions::form::colour;
    } else if (argument == "--no-xcodes") {
      options.codes.xcodes = false;
    } else if (argument == "--no-pipecodes") {
      options.codes.pipecodes = false;
    } else if (argument == "--png") {
      if (i + 1 == arguments.size()) {
        error = "--png needs the name of the picture to write";
        return false;
      }
      if (!takepicture(arguments[++i], options, error)) return false;
    } else if (argument.starts_with("--png=")) {
      if (!takepicture(argument.substr(6), options, error)) return false;
    } else {
      error = "unknown option " + argument;
      return false;
    }
  }
  if (options.help || options.version) return true;
  if (options.files.empty()) {
    error = "no file to show";
    return false;
  }
  if (!options.picture.empty() && options.files.size() != 1) {
    error = "--png draws one file, not " + std::to_string(options.files.size());
    return false;
  }
  return true;
}

std::string usagetext(bool withpicture) {
  std::string text =
      "usage: boardview [OPTION]... FILE...\n"
      "       boardview --png PICTURE.png [OPTION]... FILE\n"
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
  if (!withpicture) text += "                   (not in this build: it was made without libansilove)\n";
  text +=
      "  -h, --help       show this help and exit\n"
      "  --version        show the version and exit\n";
  return text;
}

std::string versiontext() { return "boardview " BOARDVIEW_VERSION "\n"; }
