#pragma once
// The one reader of command-line options for every program: dlboard and
// ulboard, boardlog and boardview each describe their options in a table
// and get back what was asked for, or one message saying what is wrong.

#include <span>
#include <string>
#include <string_view>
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
