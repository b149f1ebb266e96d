// boardview: shows bulletins as a caller's terminal shows them, or draws one
// as a PNG picture, or writes it as a web page.
#include <string>
#include <vector>

#include "view/viewmain.h"

int main(int argc, char** argv) { return viewmain(std::vector<std::string>(argv + 1, argv + argc)); }
