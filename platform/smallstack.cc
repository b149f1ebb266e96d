/*
 * Sizes small stacks: 4 MiB in a sanitizer build, otherwise 256 KiB.
 */
#include "platform/smallthread.h"

#include "platform/sanitized.h"

std::size_t smallstackbytes() {
  return sanitizedbuild ? std::size_t{4} << 20 : std::size_t{256} << 10;
}
