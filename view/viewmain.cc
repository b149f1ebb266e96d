#include "view/viewmain.h"

#include <vector>

#include "platform/hostfiles.h"
#include "platform/standardoutput.h"
#include "platform/writeall.h"
#include "text/outputclash.h"
#include "text/ownershipwarning.h"
#include "text/quotepath.h"
#include "view/options.h"
#include "view/picture.h"
#include "view/screentext.h"
#include "view/showfile.h"
#include "view/webpage.h"

namespace {

// A name as messages show it: escaped as the programs' messages escape it,
// without their quotes.
std::string shownname(const std::string& name) { return escapepath(name); }

// Written whole to handle 2, never through the C library's streams, so a
// message ends in LF on Windows too.
void complain(const std::string& text) { writeall(2, "boardview: " + text + "\n"); }

void notetruncated(const std::string& name) {
  complain(shownname(name) + ": more than " + std::to_string(screenrowlimit) + " rows; only the first " +
           std::to_string(screenrowlimit) + " are shown");
}

// Written beside its place and renamed over it, so a failed write never
// leaves half a picture or half a page. Returns false once it has said why.
bool writereplaced(filesystem& files, const std::string& path, const std::string& bytes) {
  std::string error;
  replacementhandle replacement = beginheldreplace(files, path, error);
  if (!replacement.held()) {
    complain(shownname(path) + ": " + error);
    return false;
  }
  if (!files.writereplace(replacement.get(), bytes, error)) {
    complain(shownname(path) + ": " + error);
    return false;
  }
  ownershiplost lost;
  if (!commitheldreplace(replacement, error, lost)) {
    complain(shownname(path) + ": " + error);
    return false;
  }
  if (lost.owner || lost.group) complain(ownershipwarning(lost, "", path, warningform::aftername));
  return true;
}

// A page or a picture that leads to the file shown, or the two to one
// file, would lose what it was made from: refused before anything is
// written. Returns 0, or 255 once it has said so.
int refuseoutputsoverinput(const viewoptions& options, filesystem& files) {
  std::vector<runfile> outputs;
  if (!options.page.empty()) outputs.push_back({"the page", options.page, true});
  if (!options.picture.empty()) outputs.push_back({"the picture", options.picture, true});
  const runfile shown[] = {{"the shown file", options.files.front()}};
  outputclash clash = findoutputclash(files, outputs, shown);
  if (!clash.output) return 0;
  complain(outputclashmessage);
  complain(outputclashdetail(clash, warningform::aftername));
  return 255;
}

// The picture and the page of one file, whichever were asked for: the page
// first, as every build can write it.
int drawfile(const viewoptions& options, filesystem& files) {
  const std::string& name = options.files.front();
  if (int status = refuseoutputsoverinput(options, files)) return status;
  display shown;
  shown.codes = options.codes;
  std::string error;
  if (!showfile(files, name, shown, error)) {
    complain(shownname(name) + ": " + error);
    return 1;
  }
  if (!options.page.empty() && !writereplaced(files, options.page, webpage(shown.grid, name))) return 1;
  if (!options.picture.empty()) {
    std::string png;
    if (!paintpicture(shown.grid, png, error)) {
      complain(shownname(name) + ": cannot draw the picture: " + error);
      return 1;
    }
    if (!writereplaced(files, options.picture, png)) return 1;
  }
  if (shown.grid.truncated) notetruncated(name);
  return 0;
}

int showfiles(const viewoptions& options, filesystem& files) {
  bool colour = options.output == viewoptions::form::colour ||
                (options.output == viewoptions::form::automatic && outputisterminal());
  int status = 0;
  bool first = true;
  for (const std::string& name : options.files) {
    display shown;
    shown.codes = options.codes;
    std::string error;
    if (!showfile(files, name, shown, error)) {
      complain(shownname(name) + ": " + error);
      status = 1;
      continue;
    }
    std::string text;
    // Several files are told apart as head(1) does.
    if (options.files.size() > 1) {
      if (!first) text += '\n';
      text += "==> ";
      text += shownname(name);
      text += " <==\n";
    }
    first = false;
    text += screentext(shown.grid, colour);
    if (!writeoutput(text, error)) {
      complain("cannot write the output: " + error);
      return 1;
    }
    if (shown.grid.truncated) notetruncated(name);
  }
  return status;
}

}  // namespace

int viewmain(const std::vector<std::string>& arguments) {
  viewoptions options;
  std::string error;
  if (!readoptions(arguments, options, error)) {
    complain(error);
    complain("try 'boardview --help' for how to use it");
    return 2;
  }
  if (options.help || options.version) {
    if (writeoutput(options.help ? usagetext(canpaint()) : versiontext(), error)) return 0;
    complain("cannot write the output: " + error);
    return 1;
  }
  if (!options.picture.empty() && !canpaint()) {
    complain("--png cannot draw pictures: this boardview was built without libansilove");
    return 1;
  }
  hostfiles files;
  if (!options.picture.empty() || !options.page.empty()) return drawfile(options, files);
  return showfiles(options, files);
}
