#include "platform/smallthread.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SMALLTHREAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SMALLTHREAD_SANITIZED 1
#endif
#endif

std::size_t smallstackbytes() {
#ifdef SMALLTHREAD_SANITIZED
  return std::size_t{4} << 20;
#else
  return std::size_t{256} << 10;
#endif
}
