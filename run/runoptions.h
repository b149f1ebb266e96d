#pragma once
// The command line of dlboard and ulboard: what each option asks for, the
// checking of its value and the usage text that lists them all. Without an
// option a run is exactly the text's; an argument that does not begin with
// '-' is ignored (a BBS event may pass a node number).

#include <span>
#include <string>

#include "bulletin/sizes.h"
#include "run/variant.h"
#include "tally/reportwindow.h"

/// What the command line asked for.
struct runoptions {
  bool help = false;
  bool version = false;
  windowchoice window;                  // --days N or --all; else the text's window
  sizeform sizes = sizeform::bytes;     // --sizes human
  std::string jsonpath;                 // --json FILE; empty when not asked for
};

/// Reads the arguments that follow the program name into options. Returns
/// true, or false with error set to one sentence saying what is wrong: an
/// unknown option, a missing or bad value, an option given twice, or
/// --days with --all.
bool parserunoptions(std::span<const std::string> arguments, runoptions& options,
                     std::string& error);

/// Reads argv into options. On an error writes the program's name, the
/// error and the usage text to the standard error stream and returns 255;
/// else returns 0. Opens nothing.
int takerunoptions(const variant& build, int argc, const char* const* argv, runoptions& options);

/// The usage text of the program, listing every option, ended by LF.
std::string usagetext(const variant& build);
