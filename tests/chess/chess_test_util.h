/*
 * Helpers that let chess tests name squares and set up positions as text, and that check a board's
 * derived state. Squares are numbered from a8 = 0 along each rank to h1 = 63, and sq and
 * squareName convert between the two forms. Lists of names make a failed comparison readable,
 * while matchesRebuild names the first field that differs.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/fen.h"

// Square from its name, e.g. "e4".
inline Square sq(const char* name) { return 8 * ('8' - name[1]) + (name[0] - 'a'); }

// Undoes sq: 36 gives 'a' + 4 and '8' - 4, hence "e4". Numbers off the board give "--", so failure
// messages can print them.
inline std::string squareName(Square s) {
    if (s < 0 || s > 63) return "--";
    return std::string{static_cast<char>('a' + s % 8), static_cast<char>('8' - s / 8)};
}

// A board set from FEN; the test fails when the FEN is refused.
inline Board boardFromFen(const char* fen) {
    Board b;
    std::string error;
    // EXPECT, not ASSERT, because ASSERT returns no value and cannot be used in a function that
    // returns a Board. The test goes on after a refusal.
    EXPECT_TRUE(loadFen(b, fen, &error)) << fen << ": " << error;
    return b;
}

inline Bitboard setOf(std::initializer_list<const char*> names) {
    Bitboard b;
    for (const char* n : names) b.set(sq(n));
    return b;
}

// Takes the set by value, because popFirst empties it. Names come in rising square number, so c7
// (10) precedes b6 (17).
inline std::vector<std::string> squareNames(Bitboard b) {
    std::vector<std::string> out;
    for (Square s = b.popFirst(); s != InvalidSquare; s = b.popFirst())
        out.push_back(squareName(s));
    return out;
}

inline std::vector<std::string> squareNames(const Square* list, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(squareName(list[i]));
    return out;
}

// Every field that rebuild derives equals what rebuild computes from the board's contents.
inline ::testing::AssertionResult matchesRebuild(const Board& b) {
    // The rebuild runs on a copy, so the board under test stays as it was.
    Board r = b;
    r.rebuild();
    auto fail = [](const char* what) {
        return ::testing::AssertionFailure() << what << " differs";
    };
    for (int c = 0; c < 2; ++c) {
        if (!(r.pawns[c] == b.pawns[c])) return fail("pawns");
        if (!(r.knights[c] == b.knights[c])) return fail("knights");
        if (!(r.rookMovers[c] == b.rookMovers[c])) return fail("rookMovers");
        if (!(r.bishopMovers[c] == b.bishopMovers[c])) return fail("bishopMovers");
        if (!(r.kings[c] == b.kings[c])) return fail("kings");
        if (!(r.occupied[c] == b.occupied[c])) return fail("occupied");
        if (r.kingSquare[c] != b.kingSquare[c]) return fail("kingSquare");
    }
    if (!(r.allOccupied == b.allOccupied)) return fail("allOccupied");
    if (!(r.occupied90 == b.occupied90)) return fail("occupied90");
    if (!(r.occupiedA1H8 == b.occupiedA1H8)) return fail("occupiedA1H8");
    if (!(r.occupiedA8H1 == b.occupiedA8H1)) return fail("occupiedA8H1");
    if (!(r.hashCode == b.hashCode)) return fail("hashCode");
    return ::testing::AssertionSuccess();
}
