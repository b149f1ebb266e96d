#pragma once
// The warning of a run that replaced a file but could not give the new one
// the old one's owner or group (a run that is not root).

#include <string>
#include <string_view>

#include "platform/files.h"

/// How the warning names its file: on a row of its own, as the rows of
/// dlboard, ulboard and boardlog are written, or after the file's name, as
/// boardview's messages begin.
enum class warningform { row, aftername };

/// The warning for a replaced file at path that lost what lost says
/// ("owner", "group" or "owner and group") for the system's reason in lost.
/// As a row: "Warning: owner of " + file + " not kept: " + quotepath(path)
/// + ": " + reason, file being what the row calls it ("bulletin file").
/// After the name: escapepath(path) + ": owner not kept: " + reason.
std::string ownershipwarning(const ownershiplost& lost, std::string_view file,
                             std::string_view path, warningform form = warningform::row);
