#include "run/runoptions.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "platform/pathstyle.h"
#include "platform/writeall.h"
#include "text/escape.h"
#include "text/options.h"

namespace {

// Every option of the programs, as the usage text lists them.
struct runoption {
  knownoption known;
  std::string_view value;  // what the usage calls its value; empty when none
  std::string_view help;   // "%t" stands for the variant's transfer tag
};

const runoption runoptiontable[] = {
    {{"--days", "", true}, "N", "count the last N days, today included (N from 1 to 3660)"},
    {{"--all", "", false}, "", "count every line tagged %t, whatever its date"},
    {{"--sizes", "", true}, "human", "write each byte figure as a size: 1023 B, 1.0 KB, 4.7 GB"},
    {{"--json", "", true}, "FILE", "also write the ranking to FILE as JSON"},
    {{"--help", "-h", false}, "", "show this text and exit"},
    {{"--version", "", false}, "", "show the version and exit"},
};

std::vector<knownoption> runknownoptions() {
  std::vector<knownoption> known;
  for (const runoption& option : runoptiontable) known.push_back(option.known);
  return known;
}

// The days of --days: decimal digits only, from fewestdays to mostdays.
bool readdays(std::string_view text, std::uint32_t& days) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  std::uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < fewestdays || value > mostdays) return false;
  days = value;
  return true;
}

}  // namespace

bool parserunoptions(std::span<const std::string> arguments, runoptions& options,
                     std::string& error) {
  const std::vector<knownoption> known = runknownoptions();
  givenarguments given;
  if (!parseoptions(arguments, known, given, error, optionrules{false})) {
    // No byte of a value in a message can act on the terminal.
    error = escapecontrols(error);
    return false;
  }
  for (const givenoption& option : given.options) {
    if (option.name == "--help") {
      options.help = true;
    } else if (option.name == "--version") {
      options.version = true;
    } else if (option.name == "--days") {
      if (!readdays(option.value, options.window.days)) {
        error = "--days takes a number of days from 1 to 3660, not \"" +
                escapecontrols(option.value) + "\"";
        return false;
      }
      options.window.kind = windowkind::days;
    } else if (option.name == "--all") {
      options.window.kind = windowkind::all;
    } else if (option.name == "--sizes") {
      if (option.value != "human") {
        error = "--sizes takes \"human\", not \"" + escapecontrols(option.value) + "\"";
        return false;
      }
      options.sizes = sizeform::human;
    } else if (option.name == "--json") {
      if (option.value.empty()) {
        error = "--json needs the name of the file to write";
        return false;
      }
      options.jsonpath = option.value;
    }
  }
  if (given.has("--days") && given.has("--all")) {
    error = "--days and --all cannot be given together";
    return false;
  }
  return true;
}

int takerunoptions(const variant& build, int argc, const char* const* argv, runoptions& options) {
  std::string error;
  if (parserunoptions(argumentlist(argc, argv), options, error)) return 0;
  writeall(2, std::string(build.programname) + ": " + error + "\n" + usagetext(build));
  return 255;
}

std::string usagetext(const variant& build) {
  std::string name(build.programname);
  std::string bulletin(build.bulletinname.substr(1));  // without its leading separator
  std::string text = "Usage: " + name + " [OPTION]...\n";
  text += "Ranks the users of a BBS by the bytes they " + std::string(build.rankedby) +
          " in the reporting\nwindow and writes the bulletins " + bulletin + "1, " + bulletin +
          "2, ...\n\n";
  text += "Run it in the BBS directory: it reads its configuration from " +
          std::string(build.configname.substr(1)) + "\nthere, and the users to leave out from " +
          std::string(build.exclusionname.substr(1)) + " when there is one.\n";
  text += "An argument that does not begin with '-' is ignored.\n\n";
  for (const runoption& option : runoptiontable) {
    std::string left = "  ";
    if (!option.known.shortname.empty()) left.append(option.known.shortname).append(", ");
    left.append(option.known.name);
    if (!option.value.empty()) left.append(" ").append(option.value);
    if (left.size() < 17) left.append(17 - left.size(), ' ');
    std::string_view help = option.help;
    std::size_t at = help.find("%t");
    text += left;
    if (at == std::string_view::npos) {
      text.append(help);
    } else {
      text.append(help.substr(0, at)).append(build.transfertag).append(help.substr(at + 2));
    }
    text += "\n";
  }
  // The Windows package has README.TXT where a Linux install has its page.
  text += hostdospaths ? "\nThe manual: README.TXT, beside " + name + ".exe\n"
                       : "\nThe manual: man " + name + "\n";
  return text;
}
