// WWIV's logs: the reader line for line against its plain reference form,
// and the whole conversion against the reference's transfers in time order.
#include "logfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  checklogreader<referencewwiv>(data, size, logformat::wwiv, "/bbs/logs/250106.log");
  return 0;
}
