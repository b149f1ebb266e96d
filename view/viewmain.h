#pragma once
// The whole run of boardview.

#include <string>
#include <vector>

/// Runs boardview with the arguments that follow the program name. Returns
/// the exit status: 0 when every file was shown (or drawn, or written as a
/// page), 1 when a file could not be read, the output, the picture or the
/// page not written or the picture not drawn, 2 for arguments it cannot
/// follow, 255 for a picture or page that would replace the file shown or
/// each other.
int viewmain(const std::vector<std::string>& arguments);
