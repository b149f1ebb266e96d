#pragma once
// The file system of the host the programs are built for.

#ifdef _WIN32
#include "platform/files-win32.h"
using hostfiles = win32files;
#else
#include "platform/files-posix.h"
using hostfiles = posixfiles;
#endif
