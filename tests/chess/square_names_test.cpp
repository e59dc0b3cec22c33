/*
 * Checks the conversion between squares and their two-character names in both directions, and that
 * malformed text gives InvalidSquare.
 */
#include "chess/square_names.h"

#include <gtest/gtest.h>

#include "chess_test_util.h"

TEST(SquareNames, FileAndRankOfEverySquare) {
    for (Square square = A8; square <= H1; ++square) {
        const char name[3] = {fileLetter(square), rankDigit(square), '\0'};
        EXPECT_EQ(name, squareName(square));
        EXPECT_EQ(squareFromText(name), square) << name;
    }
    // Fixed corners, because the loop above only shows that the functions agree with each other.
    EXPECT_EQ(fileLetter(A8), 'a');
    EXPECT_EQ(rankDigit(A8), '8');
    EXPECT_EQ(fileLetter(H1), 'h');
    EXPECT_EQ(rankDigit(H1), '1');
}

TEST(SquareNames, ReadsLowerCaseFileAndRankOnly) {
    EXPECT_EQ(squareFromText("a8"), A8);
    EXPECT_EQ(squareFromText("h8"), H8);
    EXPECT_EQ(squareFromText("a1"), A1);
    EXPECT_EQ(squareFromText("h1"), H1);
    // Only the first two characters count; what follows is ignored.
    EXPECT_EQ(squareFromText("e4x"), E4);
    // '`' and 'i' are the neighbours of 'a' to 'h', '0' and '9' those of '1' to '8'. The last
    // literal is split so that the 4 is not read as part of the hex escape; its first byte is 'e'
    // with the high bit set.
    for (const char* text : {"", "e", "e0", "e9", "i1", "A1", "E4", "4e", "`1",
                             "\xe5"
                             "4"})
        EXPECT_EQ(squareFromText(text), InvalidSquare) << text;
}
