#pragma once
// Picks the console form once, at the start of a run.

#include <memory>

#include "platform/console.h"

/// The terminal form when there is a controlling terminal that opens and TERM
/// is set and not "dumb"; otherwise the headless form on stderr.
std::unique_ptr<console> openconsole();
