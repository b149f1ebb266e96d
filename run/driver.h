#pragma once
// One run of dlboard or ulboard, from start to exit status.

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "run/variant.h"

struct runhost {
  console& screen;
  filesystem& files;
  clocksource& clock;
};

/// Runs the whole program for one variant. Returns the exit status: 0, 255
/// (configuration or bulletin problem, log read error) or 254 (dlpath file).
int runboard(const variant& build, runhost& host);

/// The process entry of a program: the real console, files and clock.
int boardmain(const variant& build);
