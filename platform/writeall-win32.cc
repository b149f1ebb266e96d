// Writing on Windows: the standard handles are Win32 handles, written with
// WriteFile, so no C library translates a line end on the way.
#include <cerrno>
#include <windows.h>

#include "platform/text-win32.h"
#include "platform/writeall.h"
#include "platform/writeall-win32.h"

namespace {

HANDLE handleof(int fd) {
  switch (fd) {
    case 0: return GetStdHandle(STD_INPUT_HANDLE);
    case 1: return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2: return GetStdHandle(STD_ERROR_HANDLE);
    default: return INVALID_HANDLE_VALUE;
  }
}

// One WriteFile of at most 1 GiB (a DWORD's count, with room to spare).
long writehandle(HANDLE handle, const void* data, std::size_t size) {
  if (!handle || handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD put = 0;
  if (!WriteFile(handle, data, want, &put, nullptr)) {
    errno = win32errno(GetLastError());
    return -1;
  }
  return static_cast<long>(put);
}

}  // namespace

long systemwrite(int fd, const void* data, std::size_t size) {
  return writehandle(handleof(fd), data, size);
}

long win32handlewrite(int fd, const void* data, std::size_t size) {
  return writehandle(LongToHandle(fd), data, size);
}

int win32handlenumber(void* handle) { return HandleToLong(handle); }

// A Win32 handle blocks until it takes the bytes: a write never asks to be
// tried again, so a caller's own write that does fails with its errno.
int waitwritable(int) { return errno; }
