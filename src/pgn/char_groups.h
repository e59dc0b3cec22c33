#pragma once

// Sixteen buffered characters tested at once, for the scans of the PGN readers: a stretch's end is
// found with a few comparisons of the whole group and no branch per character, which short
// stretches of varied length mispredict. SSE2 only (every x86-64 has it); elsewhere the readers
// scan a character at a time.
#if defined(__SSE2__)
#include <emmintrin.h>

#define GAMESIFT_CHAR_GROUPS 1

using CharGroup = __m128i;
constexpr unsigned CharGroupSize = 16;

inline CharGroup loadGroup(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const CharGroup*>(p));
}

// Tests give their members as a byte mask: all ones for a member, zeros otherwise.
inline CharGroup equalTo(CharGroup v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }

// The characters in [lo, hi].
inline CharGroup inRange(CharGroup v, unsigned char lo, unsigned char hi) {
    const CharGroup shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(128 - lo)));
    return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + (hi - lo + 1))));
}

inline CharGroup whiteSpaceOf(CharGroup v) {
    return _mm_or_si128(equalTo(v, ' '), inRange(v, '\t', '\r'));
}

// A byte mask as bits, bit i for the i-th character.
inline unsigned bitsOf(CharGroup members) {
    return static_cast<unsigned>(_mm_movemask_epi8(members));
}

// The first place at or after `from` whose character is not among `members` (bits): 16 when every
// one up to the end of the group is. `from` may run past the group (below 32): the answer is then
// `from` itself.
inline unsigned runEnd(unsigned members, unsigned from) {
    // members has 16 bits: the rest of ~members is ones.
    return from + static_cast<unsigned>(__builtin_ctz(~members >> from));
}

// The first place at or after `from` whose character is among `members`, in the same way: 16 when
// none is.
inline unsigned firstOf(unsigned members, unsigned from) {
    return from + static_cast<unsigned>(__builtin_ctz((members | ~0u << CharGroupSize) >> from));
}
#endif
