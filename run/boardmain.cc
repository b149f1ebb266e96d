#include "platform/clock.h"
#include "platform/openconsole.h"
#include "platform/posixfiles.h"
#include "platform/signals.h"
#include "platform/standardhandles.h"
#include "run/driver.h"

int boardmain(const variant& build, const lookupsettings& lookups) {
  if (!openstandardhandles()) return 255;
  installsignalcleanup();
  std::unique_ptr<console> screen = openconsole();
  posixfiles files;
  localclock clock;
  runhost host{*screen, files, clock, lookups};
  int status = runboard(build, host);
  screen->finish();
  return status;
}
