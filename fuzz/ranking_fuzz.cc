// The ranking a JSON file held before a run replaces it, a file anyone who
// may write the web directory can put there: any bytes are read without
// harm, and read from a file in pieces of any size they give what they
// give read whole.
//
// Input: byte 0 the most a read gives at once (0: as much as asked), byte 1
// bit 0 the program asked for (0: dlboard); the rest is the file.
#include <cstdint>
#include <map>
#include <string>

#include "bulletin/previousranking.h"
#include "check.h"
#include "support/memfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string_view program = data[1] & 1 ? "ulboard" : "dlboard";
  previousranking whole = parsepreviousranking(text, program);
  memfiles files;
  files.addfile("/bbs/top.json", text);
  files.readchunk = data[0];
  previousranking pieces = readpreviousranking(files, "top.json", program);
  fuzzcheck(whole.found == pieces.found, "a ranking read in pieces is one read whole");
  fuzzcheck(std::map<std::string, std::uint64_t>(whole.ranks.begin(), whole.ranks.end()) ==
                std::map<std::string, std::uint64_t>(pieces.ranks.begin(), pieces.ranks.end()),
            "its ranks are the same read in pieces");
  fuzzcheck(whole.found || whole.ranks.empty(), "no ranking gives no ranks");
  for (const auto& [name, rank] : whole.ranks) fuzzcheck(rank > 0, "a rank is 1 or more");
  fuzzcheck(files.openinputs() == 0, "the file is closed");
  return 0;
}
