#pragma once
// A list of user names, one a line, as the exclusion file holds them and as
// a sysop keeps one by hand: the file read as DOS text, a line that arrives
// in pieces joined again, and a line that is empty or of blanks only taken
// for a blank line left in by an editor, no name. dlboard and ulboard read
// their exclusion files so, and boardlog the list a sysop adds to the one it
// writes.

#include <functional>
#include <string>
#include <string_view>

#include "platform/files.h"

enum class namelistresult { read, absent, cannotopen, readerror };

/// Reads the names of the file at path, giving each in turn to take (the
/// view holds for that call), every line given, a name twice too. Returns
/// absent when nothing is there (no name given); cannotopen when it is
/// there but does not open (a directory, no permission, not a regular
/// file, a link to nothing); readerror when a read fails part way (the
/// names before it have been given); error is then the system's text for
/// it. Else read.
namelistresult readnamelist(filesystem& files, const std::string& path,
                            const std::function<void(std::string_view)>& take, std::string& error);
