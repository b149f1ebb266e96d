// boardlog: turns the logs of Synchronet, Mystic or WWIV into the transfer
// log that dlboard and ulboard read.
#include "run/logmain.h"

int main(int argc, char** argv) { return logmain(argc, argv); }
