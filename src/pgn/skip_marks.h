#pragma once

#include "pgn/char_groups.h"

// The characters that can end a stretch of move text read without notes, or change how the text
// after them is read: "[" (the next game's tags), "{" (a comment, in which nothing counts), "*",
// "-" and "/" (every result holds one of them) and, inside a variation, "(" and ")". Between two
// of them the text is only move words, move numbers and other single characters, none of which
// matters to such a reading.
inline bool isSkipMark(unsigned char c, bool inVariation) {
    return c == '[' || c == '{' || c == '*' || c == '-' || c == '/' ||
           (inVariation && (c == '(' || c == ')'));
}

// The first character in [p, stop) that is a skip mark, or stop.
inline const unsigned char* findSkipMark(const unsigned char* p, const unsigned char* stop,
                                         bool inVariation) {
#if defined(GAMESIFT_CHAR_GROUPS)
    while (stop - p >= CharGroupSize) {
        const CharGroup v = loadGroup(p);
        // "-" and "/" are 0x2d and 0x2f; "(" and ")" are 0x28 and 0x29.
        CharGroup marks = _mm_or_si128(
            _mm_or_si128(equalTo(v, '['), equalTo(v, '{')),
            _mm_or_si128(equalTo(v, '*'), equalTo(_mm_or_si128(v, _mm_set1_epi8(0x02)), '/')));
        if (inVariation) marks = _mm_or_si128(marks, inRange(v, '(', ')'));
        const unsigned bits = bitsOf(marks);
        if (bits != 0) return p + __builtin_ctz(bits);
        p += CharGroupSize;
    }
#endif
    while (p != stop && !isSkipMark(*p, inVariation)) ++p;
    return p;
}
