// runchild on Windows: CreateProcessW with the standard handles on files,
// no console of its own (as a scheduled task runs it) and TERM taken out of
// the environment unless given.
#include "childrun.h"

#include <fstream>
#include <sstream>
#include <windows.h>

namespace {

// The first conversion only measures and the second fills the string. Empty text returns early
// because MultiByteToWideChar treats a length of 0 as an error.
std::wstring wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// One argument as the C runtime splits a command line back into argv.
void appendargument(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  // Quoting each argument keeps blanks inside it together and lets an empty one survive as "".
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character is known, as they are special only before
    // a quote. There they are doubled and one more escapes the quote: a\"b is written as a\\\"b.
    // Before other characters they stay as they are.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

std::wstring environmentwith(const char* term) {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  // The block is a run of NUL-ended strings closed by an empty one, hence the step of length plus
  // one.
  for (const wchar_t* entry = strings; entry && *entry; entry += wcslen(entry) + 1) {
    // Windows variable names ignore case, so the comparison does too.
    if (_wcsnicmp(entry, L"TERM=", 5) == 0) continue;
    block += entry;
    block += L'\0';
  }
  if (strings) FreeEnvironmentStringsW(strings);
  if (term) {
    block += L"TERM=" + wide(term);
    block += L'\0';
  }
  // This second NUL ends the block.
  block += L'\0';
  return block;
}

HANDLE openfor(const std::wstring& path, bool write) {
  // TRUE makes the handle inheritable; without it the child could not use the file as a standard
  // stream.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace

startedchild startchild(const std::string& program, const std::vector<std::string>& args,
                        const std::string& workdir, const char* term,
                        const std::function<bool()>& inchild) {
  static unsigned serial = 0;
  startedchild child;
  // Process id and serial number together keep the output files of several children, and of test
  // programs running side by side, apart.
  std::string tag = std::to_string(GetCurrentProcessId()) + "." + std::to_string(++serial);
  // The output files lie beside workdir, not in it, so a listing of workdir does not show them.
  child.outpath = workdir + "/../child.out." + tag;
  child.errpath = workdir + "/../child.err." + tag;
  // Nothing can run in a Windows child before its program starts.
  if (inchild) return child;
  HANDLE in = openfor(L"NUL", false);
  HANDLE out = openfor(wide(child.outpath), true);
  HANDLE err = openfor(wide(child.errpath), true);
  std::wstring line;
  appendargument(line, wide(program));
  for (const std::string& arg : args) appendargument(line, wide(arg));
  std::wstring environment = environmentwith(term);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in;
  start.hStdOutput = out;
  start.hStdError = err;
  PROCESS_INFORMATION process{};
  bool opened = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE &&
                err != INVALID_HANDLE_VALUE;
  bool started = false;
  DWORD why = 0;
  // Under wine a start now and then fails before the program runs at all:
  // nothing of the test has happened then, so it is made once more.
  for (int attempt = 0; opened && !started && attempt < 2; ++attempt) {
    // CreateProcessW may write into the command line, so it gets line's own buffer. The flag for a
    // Unicode environment is needed because the block holds wide characters.
    started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, environment.data(),
                             wide(workdir).c_str(), &start, &process);
    // The error is taken at once, before later calls can replace it.
    if (!started) why = GetLastError();
  }
  // The child has inherited handles of its own, so the parent's are closed whether or not the
  // start worked.
  for (HANDLE h : {in, out, err}) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  if (opened && !started) {
    // The test then sees why in the child's error output.
    std::ofstream(child.errpath, std::ios::binary | std::ios::app)
        << "startchild: CreateProcessW failed twice, error " << why << "\n";
  }
  if (started) {
    // Only the process handle is kept; waitchild closes it.
    CloseHandle(process.hThread);
    child.process = process.hProcess;
    child.pid = static_cast<pid_t>(process.dwProcessId);
  }
  return child;
}

childresult waitchild(startedchild& child, int timeoutseconds) {
  childresult result;
  if (child.process) {
    HANDLE process = child.process;
    // A timeout of zero or less waits without limit.
    DWORD wait = timeoutseconds > 0 ? static_cast<DWORD>(timeoutseconds) * 1000 : INFINITE;
    if (WaitForSingleObject(process, wait) == WAIT_TIMEOUT) {
      result.timedout = true;
      TerminateProcess(process, 137);
      // TerminateProcess only asks for the end; waiting for it lets the exit code and output files
      // settle before they are read.
      WaitForSingleObject(process, INFINITE);
    }
    DWORD code = 0;
    if (GetExitCodeProcess(process, &code)) result.status = static_cast<int>(code);
    CloseHandle(process);
    // Cleared so that a further call does not wait on a closed handle.
    child.process = nullptr;
    child.pid = -1;
  }
  // This runs for a child that never started as well, so the message startchild left in errpath
  // reaches result.err. Both files are read before they are deleted.
  result.out = slurp(child.outpath);
  result.err = slurp(child.errpath);
  DeleteFileW(wide(child.outpath).c_str());
  DeleteFileW(wide(child.errpath).c_str());
  return result;
}

// Can be called while the child still runs, as the file was opened for shared reading; it then
// gives what has been written so far.
std::string childerrors(const startedchild& child) { return slurp(child.errpath); }

childresult runchild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workdir, const char* term, int timeoutseconds) {
  startedchild child = startchild(program, args, workdir, term, {});
  return waitchild(child, timeoutseconds);
}
