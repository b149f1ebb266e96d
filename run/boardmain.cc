#include "platform/clock.h"
#include "platform/openconsole.h"
#include "platform/hostfiles.h"
#include "platform/signals.h"
#include "platform/standardhandles.h"
#include "run/driver.h"

int boardmain(const variant& build) {
  if (!openstandardhandles()) return 255;
  installsignalcleanup();
  std::unique_ptr<console> screen = openconsole();
  hostfiles files;
  localclock clock;
  runhost host{*screen, files, clock};
  int status = runboard(build, host);
  screen->finish();
  return status;
}
