/*
 * Reads the command line and writes the usage text from one table, runoptiontable, so both know
 * the same options. parserunoptions lets parseoptions sort the arguments, then takeoptions applies
 * the take functions, which check a value and store it in runoptions. takerunoptions wraps this
 * for a program's entry and turns an error into a message and an exit status.
 */
#include "run/runoptions.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "platform/pathstyle.h"
#include "platform/writeall.h"
#include "text/escape.h"
#include "text/options.h"

namespace {

// The days of --days: decimal digits only, from fewestdays to mostdays.
bool readdays(std::string_view text, std::uint32_t& days) {
  // Nine digits stay below 2^32, so from_chars cannot overflow and its result needs no check.
  // Leading zeros count too: 000000007 is read as 7, but with one more zero it is refused.
  if (text.empty() || text.size() > 9) return false;
  // from_chars stops at the first byte that is no digit and keeps what came before, so without
  // this loop 12x would pass as 12.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  std::uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < fewestdays || value > mostdays) return false;
  // Written only after every check, so a refused value leaves days as it was.
  days = value;
  return true;
}

// What each option does. No byte of a value in a message can act on the
// terminal.
bool takedays(runoptions& into, const std::string& value, std::string& error) {
  if (!readdays(value, into.window.days)) {
    error = "--days takes a number of days from 1 to 3660, not \"" + escapecontrols(value) + "\"";
    return false;
  }
  // takeall sets this same field, so of --days and --all the one taken last would win;
  // parserunoptions refuses the pair.
  into.window.kind = windowkind::days;
  return true;
}

bool takeall(runoptions& into, const std::string&, std::string&) {
  into.window.kind = windowkind::all;
  return true;
}

bool takesizes(runoptions& into, const std::string& value, std::string& error) {
  if (value != "human") {
    error = "--sizes takes \"human\", not \"" + escapecontrols(value) + "\"";
    return false;
  }
  into.sizes = sizeform::human;
  return true;
}

bool takejson(runoptions& into, const std::string& value, std::string& error) {
  // An empty jsonpath means that no JSON was asked for, so an empty name let through here would
  // silently drop the request.
  if (value.empty()) {
    error = "--json needs the name of the file to write";
    return false;
  }
  into.jsonpath = value;
  return true;
}

bool takehelp(runoptions& into, const std::string&, std::string&) {
  into.help = true;
  return true;
}

bool takeversion(runoptions& into, const std::string&, std::string&) {
  into.version = true;
  return true;
}

// Every option of the programs, as the usage text lists them.
struct runoption {
  knownoption known;
  optiontaker<runoptions> take;
  std::string_view value;  // what the usage calls its value; empty when none
  std::string_view help;   // "%t" stands for the variant's transfer tag
};

// Each row starts with the long name, the short name if there is one, and whether the option takes
// a value. That flag serves the parsing, while the value's name after the taker serves only the
// usage text, so the two must be kept in step.
const runoption runoptiontable[] = {
    {{"--days", "", true}, takedays, "N",
     "count the last N days, today included (N from 1 to 3660)"},
    {{"--all", "", false}, takeall, "", "count every line tagged %t, whatever its date"},
    {{"--sizes", "", true}, takesizes, "human",
     "write each byte figure as a size: 1023 B, 1.0 KB, 4.7 GB"},
    {{"--json", "", true}, takejson, "FILE", "also write the ranking to FILE as JSON"},
    {{"--help", "-h", false}, takehelp, "", "show this text and exit"},
    {{"--version", "", false}, takeversion, "", "show the version and exit"},
};

std::vector<optionuse<runoptions>> runoptionuses() {
  std::vector<optionuse<runoptions>> uses;
  for (const runoption& option : runoptiontable) uses.push_back({option.known, option.take});
  return uses;
}

}  // namespace

bool parserunoptions(std::span<const std::string> arguments, runoptions& options,
                     std::string& error) {
  const std::vector<optionuse<runoptions>> uses = runoptionuses();
  givenarguments given;
  if (!parseoptions(arguments, knownoptions<runoptions>(uses), given, error, optionrules{false})) {
    // Only the error of parseoptions is escaped here; the takers above escape the value they quote
    // themselves.
    error = escapecontrols(error);
    return false;
  }
  if (!takeoptions(given, uses, options, error)) return false;
  // Asked of given, since options.window keeps only one kind and cannot show that both were there.
  // By now both have been taken, so options may be partly filled when this returns false.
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
  // substr(1) drops the first character whatever it is and throws on an empty string, so the path
  // names of a variant must begin with one separator: /graph/dndat gives graph/dndat1,
  // graph/dndat2 in the text.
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
    // Help texts start at column 17: "  --days N" has 10 characters and gets 7 blanks. A left part
    // of 17 or more would get none and run into its help.
    if (left.size() < 17) left.append(17 - left.size(), ' ');
    std::string_view help = option.help;
    std::size_t at = help.find("%t");
    text += left;
    if (at == std::string_view::npos) {
      text.append(help);
    } else {
      // Replaces the first %t only, so a help text can hold one: "tagged %t," becomes "tagged
      // (D)," for dlboard.
      text.append(help.substr(0, at)).append(build.transfertag).append(help.substr(at + 2));
    }
    text += "\n";
  }
  // The Windows package has README.TXT where a Linux install has its page.
  text += hostdospaths ? "\nThe manual: README.TXT, beside " + name + ".exe\n"
                       : "\nThe manual: man " + name + "\n";
  return text;
}
