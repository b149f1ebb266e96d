#include <cstring>
#include <windows.h>

#include "platform/signals.h"
#include "platform/win32text.h"

namespace {

// Written by the run, read by the handler, which Windows runs on a thread
// of its own when Ctrl-C or Ctrl-Break is pressed or the console closes.
HANDLE volatile restorescreen = nullptr;
volatile WORD restoreattribute = 7;
wchar_t tempfile[4096];
volatile LONG havetempfile = 0;

BOOL WINAPI onconsoleevent(DWORD) {
  HANDLE screen = restorescreen;
  if (screen) SetConsoleTextAttribute(screen, restoreattribute);
  if (havetempfile) DeleteFileW(tempfile);
  return FALSE;  // the default handler then ends the process
}

}  // namespace

void installsignalcleanup() { SetConsoleCtrlHandler(onconsoleevent, TRUE); }

void setsignalrestore(int, const char*) {}

void setsignalattribute(void* screen, unsigned short attribute) {
  restorescreen = nullptr;
  restoreattribute = attribute;
  restorescreen = screen;
}

void setsignaltempfile(const char* path) {
  havetempfile = 0;
  if (!path) return;
  std::wstring wide = widepath(path);
  if (wide.size() >= sizeof tempfile / sizeof tempfile[0]) return;
  std::memcpy(tempfile, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  havetempfile = 1;
}
