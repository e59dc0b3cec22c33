#include <gtest/gtest.h>

#include "chess/board.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess_test_util.h"

TEST(Legality, Cases) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        int expected;
    };
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const char* castle = "4k3/8/8/8/8/8/8/4K2R w K - 0 1";
    const Case cases[] = {
        {start, "e2", "e4", 1},
        {start, "g1", "f3", 1},
        {start, "e2", "e5", 0},
        {start, "e1", "e2", 0},
        {start, "a1", "a3", 0},
        {start, "e7", "e5", 0},  // the side not to move
        {start, "e2", "e2", 0},
        {start, "e4", "e5", 0},                              // empty from square
        {"4k3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "e8", 0},  // blocked by the king
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "e8", 1},
        {castle, "e1", "g1", 1},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "e1", "g1", 0},    // no right
        {"4k3/8/8/8/8/8/8/4KB1R w K - 0 1", "e1", "g1", 0},   // f1 occupied
        {"4k3/8/8/8/8/8/6p1/4K2R w K - 0 1", "e1", "g1", 0},  // f1 attacked
        {"4k3/8/8/8/8/8/7p/4K2R w K - 0 1", "e1", "g1", 0},   // g1 attacked
        {"4k3/8/8/8/8/8/8/r3K2R w K - 0 1", "e1", "g1", 0},   // in check
        {"4k3/8/8/8/1b6/8/8/4K2R w K - 0 1", "e1", "g1", 0},  // in check
        // A pinned bishop leaving its line; the same bishop along it.
        {"4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1", "e2", "d3", 0},
        {"4k3/8/8/b7/8/8/3B4/4K3 w - - 0 1", "d2", "c3", 1},
        {"4k3/8/8/b7/8/8/3B4/4K3 w - - 0 1", "d2", "a5", 1},
        // The king may not step onto a square an enemy bishop sees.
        {"4k3/8/8/8/8/8/2b5/4K3 w - - 0 1", "e1", "d1", 0},
        {"4k3/8/8/8/8/8/2b5/4K3 w - - 0 1", "e1", "e2", 1},
        // In check: an ordinary move that does not answer it.
        {"4k3/8/8/8/8/8/8/r3K1N1 w - - 0 1", "g1", "f3", 0},
        {"4k3/8/8/8/8/8/8/r3K1N1 w - - 0 1", "e1", "e2", 1},
        {"4k3/8/8/8/8/8/3N4/r3K3 w - - 0 1", "d2", "b1", 1},
        // En passant that would uncover the king along the rank.
        {"8/8/8/K2pP2r/8/8/8/4k3 w - d6 0 1", "e5", "d6", 0},
        {"8/8/8/K2pP3/8/8/8/4k3 w - d6 0 1", "e5", "d6", 1},
        // Off-board squares.
        {start, "e2", "h9", 0},
    };
    for (const Case& c : cases) {
        Board b = boardFromFen(c.fen);
        const Square to = std::string(c.to) == "h9" ? 64 : sq(c.to);
        const HashCode before = b.hashCode;
        EXPECT_EQ(isLegal(b, sq(c.from), to), c.expected) << c.fen << " " << c.from << c.to;
        EXPECT_EQ(b.hashCode, before);
        EXPECT_TRUE(matchesRebuild(b));
    }
    Board b;
    EXPECT_EQ(isLegal(b, InvalidSquare, sq("e4")), 0);
    EXPECT_EQ(isLegal(b, sq("e2"), InvalidSquare), 0);
    EXPECT_EQ(isLegal(b, -1, sq("e4")), 0);
}

TEST(Legality, EnPassantOnlyOnTheNextMove) {
    Board b = boardFromFen("4k3/3p3p/8/4P3/8/8/7P/4K3 b - - 0 1");
    doMove(b, createMove(b, sq("d7"), sq("d5"), InvalidPiece));
    EXPECT_EQ(isLegal(b, sq("e5"), sq("d6")), 1);
    doMove(b, createMove(b, sq("h2"), sq("h3"), InvalidPiece));
    doMove(b, createMove(b, sq("h7"), sq("h6"), InvalidPiece));
    EXPECT_EQ(isLegal(b, sq("e5"), sq("d6")), 0);
}
