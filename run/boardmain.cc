#include "run/boardmain.h"

#include <string_view>

#include "platform/clock.h"
#include "platform/openconsole.h"
#include "platform/pathstyle.h"
#include "platform/hostfiles.h"
#include "platform/oneheap.h"
#include "platform/signals.h"
#include "platform/standardhandles.h"
#include "platform/standardoutput.h"
#include "run/driver.h"

request firstargument(int argc, const char* const* argv) {
  if (argc < 2 || !argv[1]) return request::run;
  std::string_view first = argv[1];
  if (first == "--help" || first == "-h") return request::help;
  if (first == "--version") return request::version;
  return request::run;
}

std::string usagetext(const variant& build) {
  std::string name(build.programname);
  std::string bulletin(build.bulletinname.substr(1));  // without its leading separator
  std::string text = "Usage: " + name + " [--help | --version]\n";
  text += "Ranks the users of a BBS by the bytes they " + std::string(build.rankedby) +
          " in the reporting\nwindow and writes the bulletins " + bulletin + "1, " + bulletin +
          "2, ...\n\n";
  text += "Run it in the BBS directory: it reads its configuration from " +
          std::string(build.configname.substr(1)) + "\nthere, and the users to leave out from " +
          std::string(build.exclusionname.substr(1)) + " when there is one.\n";
  text += "Any other argument is ignored.\n\n";
  text += "  -h, --help  show this text and exit\n";
  text += "  --version   show the version and exit\n\n";
  // The Windows package has README.TXT where a Linux install has its page.
  text += hostdospaths ? "The manual: README.TXT, beside " + name + ".exe\n"
                       : "The manual: man " + name + "\n";
  return text;
}

std::string versiontext(const variant& build) {
  return std::string(build.programname) + " " DLBOARD_VERSION "\n";
}

int boardmain(const variant& build, int argc, const char* const* argv) {
  switch (firstargument(argc, argv)) {
    case request::help: return writestandardoutput(usagetext(build)) ? 0 : 255;
    case request::version: return writestandardoutput(versiontext(build)) ? 0 : 255;
    case request::run: break;
  }
  return boardrun(build);
}

int boardrun(const variant& build, const lookupsettings& lookups) {
  if (!openstandardhandles()) return 255;
  installsignalcleanup();
  useoneheap();
  std::unique_ptr<console> screen = openconsole();
  hostfiles files;
  localclock clock;
  runhost host{*screen, files, clock, lookups};
  int status = runboard(build, host);
  screen->finish();
  return status;
}
