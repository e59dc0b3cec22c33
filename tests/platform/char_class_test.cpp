/*
 * Checks the character tests and the upper-case conversion twice: chosen values at compile time,
 * which also proves them usable in constant expressions, then a whole range at run time.
 */
#include "platform/char_class.h"

#include <gtest/gtest.h>

static_assert(isWhiteSpace('\r') && !isWhiteSpace(0x1A) && !isWhiteSpace(-1));
static_assert(toUpperAscii('q') == 'Q' && toUpperAscii(0xE9) == 0xE9 && toUpperAscii(-1) == -1);

// Every value a reader can see, -1 (the end marker) through 255, against the ASCII definitions.
TEST(CharClass, EveryByteAndTheEndMarker) {
    for (int c = -1; c <= 255; ++c) {
        SCOPED_TRACE(c);
        bool white = c == ' ' || c == '\t' || c == '\n' || c == 11 || c == 12 || c == '\r';
        bool upper = c >= 65 && c <= 90;
        bool lower = c >= 97 && c <= 122;
        EXPECT_EQ(isWhiteSpace(c), white);
        EXPECT_EQ(isLetter(c), upper || lower);
        EXPECT_EQ(isDigit(c), c >= 48 && c <= 57);
        // Lower case lies 32 above upper case: 'q', 113, becomes 81, 'Q'.
        EXPECT_EQ(toUpperAscii(c), lower ? c - 32 : c);
    }
}
