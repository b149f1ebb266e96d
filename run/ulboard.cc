// ulboard: ranks the users of the BBS by bytes uploaded. It works from the
// working directory; arguments other than --help, -h and --version first
// are ignored.
#include "run/boardmain.h"

int main(int argc, char** argv) { return boardmain(uploadvariant, argc, argv); }
