#pragma once
// The file system of the host the programs are built for.

#ifdef _WIN32
#include "platform/win32files.h"
using hostfiles = win32files;
#else
#include "platform/posixfiles.h"
using hostfiles = posixfiles;
#endif
