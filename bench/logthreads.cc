// logthreads: boardlog on a directory of daily logs (Synchronet's, or
// WWIV's) with a chosen number of reading threads, its lines to stdout, for
// the table of bench/logbench. boardlog itself takes no setting and uses one
// thread per core, at most six.
//
//   logthreads N LOGDIR [synchronet|wwiv]

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "logs/convertlogs.h"
#include "platform/headlessconsole.h"
#include "platform/hostfiles.h"
#include "platform/standardoutput.h"

int main(int argc, char** argv) {
  char* end = nullptr;
  long threads = argc >= 3 ? std::strtol(argv[1], &end, 10) : 0;
  std::optional<logformat> format =
      argc == 4 ? formatnamed(argv[3]) : std::optional<logformat>(logformat::synchronet);
  if ((argc != 3 && argc != 4) || *end != '\0' || threads < 1 || threads > 64 || !format) {
    std::fprintf(stderr, "usage: logthreads N LOGDIR [synchronet|wwiv]   (1 to 64 reading threads)\n");
    return 2;
  }
  convertsettings settings;
  settings.format = *format;
  settings.logs = {argv[2]};
  settings.threads = static_cast<unsigned>(threads);
  headlessconsole rows;
  hostfiles files;
  convertcounts counts;
  transferwriter out = [](std::string_view bytes, std::string&) {
    return writestandardoutput(bytes);
  };
  int status = convertlogs(settings, files, rows, nullptr, out, counts);
  rows.finish();
  return status;
}
