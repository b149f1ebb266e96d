/*
 * Sorts a program's arguments into options and operands by its table of known options.
 * argumentlist makes the strings, then parseoptions walks them once, resolving names through
 * findknown and catching repeats through given.has. It stops at the first wrong argument, and
 * given then keeps what was read before it.
 */
#include "text/options.h"

namespace {

const knownoption* findknown(std::span<const knownoption> known, std::string_view name) {
  for (const knownoption& entry : known)
    if (entry.name == name || (!entry.shortname.empty() && entry.shortname == name)) return &entry;
  return nullptr;
}

}  // namespace

// Compares long names only, as options are stored under them even when given by short name. The
// pointer is into options, so adding an option may invalidate it.
const givenoption* givenarguments::find(std::string_view name) const {
  for (const givenoption& option : options)
    if (option.name == name) return &option;
  return nullptr;
}

bool parseoptions(std::span<const std::string> arguments, std::span<const knownoption> known,
                  givenarguments& given, std::string& error, optionrules rules) {
  bool optionsend = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    bool operand = optionsend || argument.empty() || argument[0] != '-' ||
                   (argument == "-" && rules.dashisoperand);
    if (operand) {
      given.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsend = true;
      continue;
    }
    // "--name=VALUE" carries its value; a short name never does.
    std::string_view word = argument;
    std::string_view inlinevalue;
    // Tells "--name=", a given but empty value, from "--name", which carries none.
    bool hasinline = false;
    if (word.starts_with("--")) {
      // Only the first '=' splits, so "--name=a=b" has the value "a=b".
      size_t equals = word.find('=');
      if (equals != std::string_view::npos) {
        inlinevalue = word.substr(equals + 1);
        word = word.substr(0, equals);
        hasinline = true;
      }
    }
    const knownoption* entry = findknown(known, word);
    if (!entry) {
      error = "unknown option " + argument;
      return false;
    }
    if (given.has(entry->name)) {
      error = std::string(entry->name) + " is given more than once";
      return false;
    }
    // The name is a view of the table's text, which must outlive given.
    givenoption option{entry->name, {}};
    if (entry->takesvalue) {
      if (hasinline) {
        option.value = inlinevalue;
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like, even "--" or one beginning with '-'.
        option.value = arguments[++i];
      } else {
        error = std::string(entry->name) + " needs a value";
        return false;
      }
    } else if (hasinline) {
      error = std::string(entry->name) + " takes no value";
      return false;
    }
    given.options.push_back(std::move(option));
  }
  return true;
}

std::vector<std::string> argumentlist(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    if (argv[i]) arguments.emplace_back(argv[i]);
  return arguments;
}
