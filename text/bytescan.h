#pragma once
// Finding bytes fast. The reader marks the line ends of a whole buffer at
// once, and the log scan looks for a few commas on every line of a long
// file; for runs this short an inline search beats a call to memchr. Both
// read a little past the text they search, so the room that must follow it
// is part of the line's type.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// Bytes of room that must follow the text findbyte searches or
/// markeither marks.
inline constexpr std::size_t scanslack = 64;

struct textfile;
class paddedline;
paddedline textline(const textfile& file);

/// A line followed by at least scanslack readable bytes, which the searches
/// below may read past its end. Only the text reader, which owns that room,
/// makes one, so no search can be handed a line without it.
class paddedline {
 public:
  std::string_view text() const { return view; }
  operator std::string_view() const { return view; }
  std::size_t size() const { return view.size(); }
  bool empty() const { return view.empty(); }
  char operator[](std::size_t i) const { return view[i]; }
  const char* data() const { return view.data(); }
  /// The line without its last byte: still padded, as the room grows.
  paddedline droplast() const { return paddedline(view.substr(0, view.size() - 1)); }

 private:
  explicit paddedline(std::string_view text) : view(text) {}
  friend paddedline textline(const textfile& file);
  std::string_view view;
};

/// The position of the first c in line from position from on; line.size()
/// when there is none. Reads into the line's padding, never beyond it.
inline std::size_t findbyte(paddedline line, std::size_t from, char c) {
  const char* at = line.data() + from;
  const char* end = line.data() + line.size();
#if defined(__SSE2__)
  const __m128i want = _mm_set1_epi8(c);
  for (; at < end; at += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(block, want));
    if (hits != 0) {
      const char* hit = at + __builtin_ctz(static_cast<unsigned>(hits));
      return static_cast<std::size_t>((hit < end ? hit : end) - line.data());
    }
  }
#else
  for (; at < end; ++at) {
    if (*at == c) break;
  }
#endif
  return static_cast<std::size_t>((at < end ? at : end) - line.data());
}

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
