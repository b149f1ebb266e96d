#pragma once
// DOS paths on a POSIX host.

#include <string>

/// Turns every backslash into '/'; nothing else is rewritten, so "C:\BBS\"
/// becomes the relative "C:/BBS/".
void dospath(std::string& path);
