/*
 * Words the loss of a replaced file's owner or group as one line, its layout chosen by form.
 */
#include "text/ownershipwarning.h"

#include "text/quotepath.h"

std::string ownershipwarning(const ownershiplost& lost, std::string_view file,
                             std::string_view path, warningform form) {
  // A false owner gives "group" without lost.group being looked at.
  std::string what = lost.owner && lost.group ? "owner and group" : lost.owner ? "owner" : "group";
  if (form == warningform::aftername) {
    return escapepath(path) + ": " + what + " not kept: " + lost.error;
  }
  return "Warning: " + what + " of " + std::string(file) + " not kept: " + quotepath(path) + ": " +
         lost.error;
}
