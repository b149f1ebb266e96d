// boardthreads: dlboard's whole run with a chosen number of look-up
// threads, for the table of bench/run. dlboard itself takes no setting
// and uses 32 (16 on a single processor).
//
//   boardthreads N      (run in the BBS directory, as dlboard is)

#include <cstdio>
#include <cstdlib>

#include "run/boardmain.h"

int main(int argc, char** argv) {
  char* end = nullptr;
  long threads = argc == 2 ? std::strtol(argv[1], &end, 10) : 0;
  if (argc != 2 || *end != '\0' || threads < 1 || threads > 1024) {
    std::fprintf(stderr, "usage: boardthreads N   (1 to 1024 look-up threads)\n");
    return 2;
  }
  lookupsettings lookups;
  lookups.threads = static_cast<unsigned>(threads);
  return runonsystem(downloadvariant, {}, lookups);
}
