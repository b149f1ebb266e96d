// ulboard: ranks the users of the BBS by bytes uploaded. It works from the
// working directory; its options are those of run/runoptions.h, and an
// argument that does not begin with '-' is ignored.
#include "run/boardmain.h"

int main(int argc, char** argv) { return boardmain(uploadvariant, argc, argv); }
