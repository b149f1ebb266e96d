#pragma once
// Whether this build runs under AddressSanitizer or ThreadSanitizer: their
// checks make every stack frame larger, and their own memory does not fit
// under the limits a small run fits under.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool sanitizedbuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool sanitizedbuild = true;
#else
inline constexpr bool sanitizedbuild = false;
#endif
#else
inline constexpr bool sanitizedbuild = false;
#endif
