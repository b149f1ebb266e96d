#pragma once
// DOS paths on this host.

#include <string>

/// On a POSIX host turns every backslash into '/'; nothing else is
/// rewritten, so "C:\BBS\" becomes the relative "C:/BBS/". On Windows the
/// path is the host's own and stays as it is.
void dospath(std::string& path);
