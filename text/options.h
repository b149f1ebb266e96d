#pragma once
// The one reader of command-line options for every program: dlboard and
// ulboard, boardlog and boardview each describe their options in a table
// and get back what was asked for, or one message saying what is wrong;
// a program whose table also says what each option does has them taken
// into its settings by one loop.

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// One option of a program: its long name ("--days"), an optional short
/// name ("-h", empty when none) and whether a value follows it.
struct knownoption {
  std::string_view name;
  std::string_view shortname;
  bool takesvalue = false;
};

/// An option as given: its long name (from the table) and its value
/// (empty for one that takes none).
struct givenoption {
  std::string_view name;
  std::string value;
};

/// What a command line asked for: the options in the order given and the
/// other arguments (operands) in theirs.
struct givenarguments {
  std::vector<givenoption> options;
  std::vector<std::string> operands;

  /// The option given under name, or nullptr when it was not given.
  const givenoption* find(std::string_view name) const;
  /// Whether the option given under name was given.
  bool has(std::string_view name) const { return find(name) != nullptr; }
};

/// How arguments that are no option are taken.
struct optionrules {
  /// A lone "-" is an operand (a file named so, or standard input) when
  /// true, an unknown option when false.
  bool dashisoperand = true;
};

/// Reads arguments (those after the program name) against the options the
/// program knows (known). An
/// argument that begins with '-' is an option: "--name VALUE" or
/// "--name=VALUE" for one that takes a value, "--name" or its short name
/// for one that does not; "--" ends the options, everything after it is an
/// operand. Every other argument is an operand. Returns true, or false with
/// error set for an unknown option, an option without its value, a value
/// given to an option that takes none, or an option given twice.
bool parseoptions(std::span<const std::string> arguments, std::span<const knownoption> known,
                  givenarguments& given, std::string& error, optionrules rules = {});

/// The arguments of main after the program name, as strings.
std::vector<std::string> argumentlist(int argc, const char* const* argv);

/// What an option does: takes its value (empty for an option that takes
/// none) into the program's settings. Returns true, or false with error set
/// for a value the option does not take.
template <class settings>
using optiontaker = bool (*)(settings& into, const std::string& value, std::string& error);

/// An option of a program and what it does.
template <class settings>
struct optionuse {
  knownoption known;
  optiontaker<settings> take;
};

/// The known options of uses, as parseoptions reads them.
template <class settings>
std::vector<knownoption> knownoptions(std::span<const optionuse<settings>> uses) {
  std::vector<knownoption> known;
  for (const optionuse<settings>& use : uses) known.push_back(use.known);
  return known;
}

/// Hands each option of given, in the order given, to the use of its name
/// in uses, into the settings into. Returns true, or false with the error
/// of the first that refuses its value; the options after it are not taken.
template <class settings>
bool takeoptions(const givenarguments& given,
                 std::span<const optionuse<std::type_identity_t<settings>>> uses, settings& into,
                 std::string& error) {
  for (const givenoption& option : given.options) {
    for (const optionuse<settings>& use : uses) {
      if (use.known.name == option.name && !use.take(into, option.value, error)) return false;
    }
  }
  return true;
}
