/*
 * Sends text to standard output through writeall, whose zero result means success and whose other
 * results are errno values for strerror.
 */
#include "platform/standardoutput.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/console-posix.h"
#include "platform/writeall.h"

bool writestandardoutput(std::string_view text) { return writeall(STDOUT_FILENO, text) == 0; }

// TERM is looked at only once isatty has confirmed a terminal.
bool outputisterminal() { return isatty(STDOUT_FILENO) == 1 && termtakescontrols(std::getenv("TERM")); }

bool writeoutput(std::string_view data, std::string& error) {
  if (int code = writeall(STDOUT_FILENO, data)) {
    error = std::strerror(code);
    return false;
  }
  return true;
}
