// What file an open input is: its volume's serial number and its index on
// the volume.
#include <windows.h>

#include "platform/files-win32.h"
#include "platform/text-win32.h"

fileidentity win32files::inputidentity(int handle, std::string& error) {
  if (handle < 0 || static_cast<size_t>(handle) >= inputs.size() || !inputs[handle]) {
    error = win32errortext(ERROR_INVALID_HANDLE);
    return {};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(inputs[handle], &info)) {
    error = win32errortext(GetLastError());
    return {};
  }
  return {true, info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}
