#include "text/options.h"

namespace {

const optionspec* findspec(std::span<const optionspec> specs, std::string_view name) {
  for (const optionspec& spec : specs)
    if (spec.name == name || (!spec.shortname.empty() && spec.shortname == name)) return &spec;
  return nullptr;
}

}  // namespace

const givenoption* givenarguments::find(std::string_view name) const {
  for (const givenoption& option : options)
    if (option.name == name) return &option;
  return nullptr;
}

bool parseoptions(std::span<const std::string> arguments, std::span<const optionspec> specs,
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
    bool hasinline = false;
    if (word.starts_with("--")) {
      size_t equals = word.find('=');
      if (equals != std::string_view::npos) {
        inlinevalue = word.substr(equals + 1);
        word = word.substr(0, equals);
        hasinline = true;
      }
    }
    const optionspec* spec = findspec(specs, word);
    if (!spec) {
      error = "unknown option " + argument;
      return false;
    }
    if (given.has(spec->name)) {
      error = std::string(spec->name) + " is given more than once";
      return false;
    }
    givenoption option{spec->name, {}};
    if (spec->takesvalue) {
      if (hasinline) {
        option.value = inlinevalue;
      } else if (i + 1 < arguments.size()) {
        option.value = arguments[++i];
      } else {
        error = std::string(spec->name) + " needs a value";
        return false;
      }
    } else if (hasinline) {
      error = std::string(spec->name) + " takes no value";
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
