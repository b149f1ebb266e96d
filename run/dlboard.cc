// dlboard: ranks the users of the BBS by bytes downloaded. Arguments are
// ignored; the run works from the working directory.
#include "run/driver.h"

int main() { return boardmain(downloadvariant); }
