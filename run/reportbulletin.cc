/*
 * Turns the outcome of writing the bulletins or the JSON ranking into console rows and an exit
 * status. Both functions show the warnings before they look at the result, so a run that succeeded
 * still shows them.
 */
#include "run/reportbulletin.h"

#include "text/quotepath.h"

int reportbulletinfault(const bulletinoutcome& outcome, console& screen) {
  for (const std::string& warning : outcome.warnings) screen.errorrow(warning);
  // Each message is followed by the file it is about and the system's text.
  std::string detail = detailrow(outcome.path, outcome.error);
  switch (outcome.fault) {
    case bulletinfault::none: return 0;
    case bulletinfault::cannotopen:
      screen.errorrow("Error opening bulletin file:: " + outcome.error);
      screen.errorrow(detail);
      break;
    case bulletinfault::cannotwrite:
      screen.errorrow("Error writing bulletin file:: " + outcome.error);
      screen.errorrow(detail);
      break;
    // Only this fault goes through write, so its text carries its own CR LF after each row.
    case bulletinfault::stylelineunreadable:
      screen.write("Error reading cfgfile\r\n" + detail + "\r\n");
      break;
  }
  // Every fault breaks out to here; none has already returned 0.
  return 255;
}

int reportjsonfault(const jsonoutcome& outcome, const std::string& path, console& screen) {
  for (const std::string& warning : outcome.warnings) screen.errorrow(warning);
  if (outcome.written) return 0;
  screen.errorrow("Error writing json file:: " + outcome.error);
  screen.errorrow(detailrow(path, outcome.error));
  return 255;
}
