/*
 * Opens the headless console without looking for a terminal; rows reach stderr.
 */
#include "platform/openconsole.h"

#include "platform/headlessconsole.h"

std::unique_ptr<console> openconsole() { return std::make_unique<headlessconsole>(); }
