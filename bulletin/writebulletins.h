#pragma once
// The bulletin files: bulletinbase + 1 .. bulletincount, each a ranked list
// of the first toplimit users, styled by its own line of the configuration.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bulletin/sizes.h"
#include "platform/files.h"
#include "tally/usertable.h"
#include "text/config.h"

/// The most bulletins a run writes.
inline constexpr std::uint32_t mostbulletins = 32767;

/// How many bulletins a run writes when the configuration asks for
/// bulletincount: no more than mostbulletins.
inline std::uint32_t bulletinswritten(std::uint32_t bulletincount) {
  return std::min(bulletincount, mostbulletins);
}
/// The path of bulletin number (from 1): bulletinbase + the number.
inline std::string bulletinpath(const std::string& bulletinbase, std::uint32_t number) {
  return bulletinbase + std::to_string(number);
}

enum class bulletinfault { none, cannotopen, cannotwrite, stylelineunreadable };

/// How writing the bulletins ended: the first fault, the file it struck (the
/// bulletin, or the configuration for a style line) and the system's text
/// for it; and the rows that say where a bulletin could not keep its owner.
struct bulletinoutcome {
  bulletinfault fault = bulletinfault::none;
  std::string path;
  std::string error;
  std::vector<std::string> warnings;
};

/// Writes the bulletins from the ranked table, taking one style line of
/// config for each, the byte figures in sizes. Returns fault none, or the
/// first fault, after which nothing more is written: the bulletins before
/// it are complete, the one it struck is as it was.
bulletinoutcome writebulletins(configfile& config, const usertable& table, std::uint32_t toplimit,
                               std::uint32_t bulletincount, const std::string& bulletinbase,
                               filesystem& files, sizeform sizes = sizeform::bytes);
