#pragma once
// What the run says about writing the bulletins and the JSON ranking.

#include <string>

#include "bulletin/rankingjson.h"
#include "bulletin/writebulletins.h"
#include "platform/console.h"

/// Shows the warnings, then a fault as the run reports it, its message
/// followed by a row with the file and the system's text: a bulletin that
/// cannot be opened or written on the standard error stream, an unreadable
/// style line on the console. Returns the exit status: 0 for no fault, else
/// 255.
int reportbulletinfault(const bulletinoutcome& outcome, console& screen);

/// Shows the warnings, then, when it was not written, "Error writing json
/// file:: " and the system's text, and the row naming path, on the
/// standard error stream. Returns the exit status: 0 when written, else 255.
int reportjsonfault(const jsonoutcome& outcome, const std::string& path, console& screen);
