/*
 * Checks that the options around --sysops fit together and fills the settings for that run.
 * readsysopsoptions counts on wantssysops being true, and on given holding at least one operand,
 * which its message about a bad level names.
 */
#include "run/sysopsoptions.h"

#include "logs/stamp.h"

bool wantssysops(const givenarguments& given) {
  return given.has("--sysops") || given.has("--level") || given.has("--also");
}

bool readsysopsoptions(const givenarguments& given, logformat format, sysopsettings& settings,
                       std::string& error) {
  const givenoption* userbase = given.find("--sysops");
  if (!userbase && given.has("--level")) {
    error = "--level needs --sysops";
    return false;
  }
  // With neither --sysops nor --level given, --also is the only option left that wantssysops
  // accepts.
  if (!userbase) {
    error = "--also needs --sysops";
    return false;
  }
  if (given.has("--since")) {
    error = "--since is for logs, not --sysops";
    return false;
  }
  if (given.operands.size() > 1) {
    error = "--sysops reads no log";
    return false;
  }
  // From here settings is being filled, so a level refused below leaves it partly changed.
  levelrange levels = levelsof(format);
  settings.format = format;
  settings.userbase = userbase->value;
  // Stands unless --level replaces it.
  settings.level = levels.sysop;
  if (const givenoption* level = given.find("--level")) {
    // Three digits hold every level; more are out of range either way.
    settings.level = digitsvalue(level->value, 3);
    if (settings.level < levels.lowest || settings.level > levels.highest) {
      error = "--level needs a level from " + std::to_string(levels.lowest) + " to " +
              std::to_string(levels.highest) + " for " + given.operands[0];
      return false;
    }
  }
  if (const givenoption* also = given.find("--also")) settings.also = also->value;
  return true;
}
