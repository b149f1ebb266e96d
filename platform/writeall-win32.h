#pragma once
// Writing to Win32 handles through the one write-all loop (writeall.h).

#include <cstddef>

/// One WriteFile on the Win32 handle numbered fd (see win32handlenumber):
/// the writecall for a file that is no standard handle.
long win32handlewrite(int fd, const void* data, std::size_t size);
/// The number of a Win32 handle for win32handlewrite: Windows keeps the
/// values of its kernel handles within 32 bits, so the number names it
/// whole.
int win32handlenumber(void* handle);
