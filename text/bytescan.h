#pragma once
// Finding the next of one or two bytes. The log scan looks for a line end
// and a few commas on every line of a long file; for runs this short an
// inline search beats a call to memchr.

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// The first byte from at on, before end, that is a or b; end when none is.
/// Reads up to 15 bytes past end, which must be readable.
inline const char* findeither(const char* at, const char* end, char a, char b) {
#if defined(__SSE2__)
  const __m128i wanta = _mm_set1_epi8(a);
  const __m128i wantb = _mm_set1_epi8(b);
  for (; at < end; at += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    int hits = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(block, wanta), _mm_cmpeq_epi8(block, wantb)));
    if (hits != 0) {
      const char* hit = at + __builtin_ctz(static_cast<unsigned>(hits));
      return hit < end ? hit : end;
    }
  }
  return end;
#else
  for (; at < end; ++at) {
    if (*at == a || *at == b) return at;
  }
  return end;
#endif
}

/// Bytes of room that must follow the text findeither searches or
/// markeither marks.
inline constexpr std::size_t scanslack = 64;

/// Sets bit i % 64 of marks[i / 64] for every byte i of text[0, size) that is
/// a or b, and clears the others; marks holds (size + 63) / 64 words. Reads
/// up to 63 bytes past size, which must be readable. Marking a whole buffer
/// at once lets the reader find each line end without a search of its own.
inline void markeither(const char* text, std::size_t size, char a, char b, std::uint64_t* marks) {
  for (std::size_t word = 0; word * 64 < size; ++word) {
    const char* chunk = text + word * 64;
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    const __m128i wanta = _mm_set1_epi8(a);
    const __m128i wantb = _mm_set1_epi8(b);
    for (int part = 0; part < 4; ++part) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * part));
      unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(block, wanta), _mm_cmpeq_epi8(block, wantb))));
      bits |= static_cast<std::uint64_t>(hits) << (16 * part);
    }
#else
    for (int i = 0; i < 64; ++i) {
      if (chunk[i] == a || chunk[i] == b) bits |= std::uint64_t{1} << i;
    }
#endif
    marks[word] = bits;
  }
}

/// The first marked position from from on, before limit; limit when there is
/// none. from must be below the size that was marked, limit at most that.
inline std::size_t nextmark(const std::uint64_t* marks, std::size_t from, std::size_t limit) {
  std::size_t word = from / 64;
  std::uint64_t bits = marks[word] & (~std::uint64_t{0} << (from % 64));
  while (bits == 0) {
    ++word;
    if (word * 64 >= limit) return limit;
    bits = marks[word];
  }
  std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
  return at < limit ? at : limit;
}
