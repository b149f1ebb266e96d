// ulboard: ranks the users of the BBS by bytes uploaded. Arguments are
// ignored; the run works from the working directory.
#include "run/driver.h"

int main() { return boardmain(uploadvariant); }
