#pragma once
// The bulletin files: bulletinbase + 1 .. bulletincount, each a ranked list
// of the first toplimit users, styled by its own line of the configuration.

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "text/config.h"
#include "tally/usertable.h"

/// The most bulletins a run writes.
inline constexpr std::uint32_t mostbulletins = 32767;

/// Writes the bulletins from the ranked table and closes the configuration.
/// Returns 0, or 255 after reporting a bulletin that cannot be opened or
/// written, or a style line that cannot be read.
int writebulletins(configfile& config, const usertable& table, std::uint32_t toplimit,
                   std::uint32_t bulletincount, const std::string& bulletinbase,
                   filesystem& files, console& screen);
