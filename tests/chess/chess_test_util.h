/*
 * Helpers that let chess tests write squares and positions as text and check a board's derived
 * state. Squares count from a8 = 0 along each rank down to h1 = 63, and sq and squareName convert
 * between that number and the name.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/fen.h"

// Square from its name, e.g. "e4", worked out here rather than by the code under test.
inline Square sq(const char* name) {
    // "e4" gives 8 * ('8' - '4') + ('e' - 'a') = 36. The name is not checked, so it must be a
    // lower-case file letter and a rank digit.
    return static_cast<Square>(8 * ('8' - name[1]) + (name[0] - 'a'));
}

inline std::string squareName(Square s) {
    if (s > H1) return "--";
    return std::string{static_cast<char>('a' + s % 8), static_cast<char>('8' - s / 8)};
}

// A board set from FEN; the test fails when the FEN is refused.
inline Board boardFromFen(const char* fen) {
    Board b;
    std::string error;
    // EXPECT, because ASSERT needs a void function; after a refused FEN the test goes on with the
    // board as loadFen left it.
    EXPECT_TRUE(loadFen(b, fen, &error)) << fen << ": " << error;
    return b;
}

inline Bitboard setOf(std::initializer_list<const char*> names) {
    Bitboard b;
    for (const char* n : names) b.set(sq(n));
    return b;
}

// The set is taken by value, so emptying it with popFirst leaves the caller's set alone.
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
    Board r = b;
    r.rebuild();
    auto fail = [](const char* what) {
        return ::testing::AssertionFailure() << what << " differs";
    };
    // These names must follow the index order of pieces.sets, or a failure would name the wrong
    // set.
    const char* const setNames[] = {"pawns", "knights", "bishopMovers", "rookMovers", "kings"};
    for (ColorType c : {Black, White}) {
        for (int set = 0; set < 5; ++set)
            if (!(r.pieces.sets[set][c] == b.pieces.sets[set][c])) return fail(setNames[set]);
        if (!(r.occupied[c] == b.occupied[c])) return fail("occupied");
        if (r.kingSquare[c] != b.kingSquare[c]) return fail("kingSquare");
    }
    if (!(r.occupancy.all == b.occupancy.all)) return fail("occupancy.all");
    if (!(r.occupancy.r90 == b.occupancy.r90)) return fail("occupancy.r90");
    if (!(r.occupancy.a1h8 == b.occupancy.a1h8)) return fail("occupancy.a1h8");
    if (!(r.occupancy.a8h1 == b.occupancy.a8h1)) return fail("occupancy.a8h1");
    if (!(r.hashCode == b.hashCode)) return fail("hashCode");
    return ::testing::AssertionSuccess();
}
