// dlboard: ranks the users of the BBS by bytes downloaded. It works from the
// working directory; arguments other than --help, -h and --version first
// are ignored.
#include "run/boardmain.h"

int main(int argc, char** argv) { return boardmain(downloadvariant, argc, argv); }
