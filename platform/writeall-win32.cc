// Writing on Windows: the standard handles are Win32 handles, written with
// WriteFile, so no C library translates a line end on the way.
#include <cerrno>
#include <windows.h>

#include "platform/text-win32.h"
#include "platform/writeall.h"

namespace {

HANDLE handleof(int fd) {
  switch (fd) {
    case 0: return GetStdHandle(STD_INPUT_HANDLE);
    case 1: return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2: return GetStdHandle(STD_ERROR_HANDLE);
    default: return INVALID_HANDLE_VALUE;
  }
}

}  // namespace

long systemwrite(int fd, const void* data, std::size_t size) {
  HANDLE handle = handleof(fd);
  if (!handle || handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD put = 0;
  if (!WriteFile(handle, data, want, &put, nullptr)) {
    errno = GetLastError() == ERROR_DISK_FULL ? ENOSPC : EIO;
    return -1;
  }
  return static_cast<long>(put);
}

// A Win32 handle blocks until it takes the bytes: a write never asks to be
// tried again, so a caller's own write that does fails with its errno.
int waitwritable(int) { return errno; }
