#include "text/dospath.h"

#include <algorithm>

void dospath(std::string& path) { std::replace(path.begin(), path.end(), '\\', '/'); }
