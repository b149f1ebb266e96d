// dlboard: ranks the users of the BBS by bytes downloaded. It works from the
// working directory; its options are those of run/runoptions.h, and an
// argument that does not begin with '-' is ignored.
#include "run/boardmain.h"

int main(int argc, char** argv) { return boardmain(downloadvariant, argc, argv); }
