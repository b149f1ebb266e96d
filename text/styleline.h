#pragma once
// The eight style tokens of one bulletin, in the order they stand on its
// line of the configuration file.

#include <string>

struct styleline {
  std::string rankstyle;
  std::string namestyle;
  std::string bytesstyle;
  std::string countstyle;
  std::string pctstyle;
  std::string barstyle;
  std::string framestyle;
  std::string sparetoken;
};
