#include <gtest/gtest.h>

#include <algorithm>

#include "chess/board.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "chess_test_util.h"
#include "successors.h"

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
        const Square to = std::string(c.to) == "h9" ? static_cast<Square>(64) : sq(c.to);
        const HashCode before = b.hashCode;
        EXPECT_EQ(isLegal(b, sq(c.from), to), c.expected) << c.fen << " " << c.from << c.to;
        EXPECT_EQ(b.hashCode, before);
        EXPECT_TRUE(matchesRebuild(b));
    }
    Board b;
    EXPECT_EQ(isLegal(b, InvalidSquare, sq("e4")), 0);
    EXPECT_EQ(isLegal(b, sq("e2"), InvalidSquare), 0);
    EXPECT_EQ(isLegal(b, static_cast<Square>(255), sq("e4")), 0);
}

TEST(Legality, EnPassantOnlyOnTheNextMove) {
    Board b = boardFromFen("4k3/3p3p/8/4P3/8/8/7P/4K3 b - - 0 1");
    doMove(b, createMove(b, sq("d7"), sq("d5"), InvalidPiece));
    EXPECT_EQ(isLegal(b, sq("e5"), sq("d6")), 1);
    doMove(b, createMove(b, sq("h2"), sq("h3"), InvalidPiece));
    doMove(b, createMove(b, sq("h7"), sq("h6"), InvalidPiece));
    EXPECT_EQ(isLegal(b, sq("e5"), sq("d6")), 0);
}

// Positions with castling, en passant, promotions, pins and checks of every kind.
static const char* const AgreementPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "8/8/8/K2pP2r/8/8/8/4k3 w - d6 0 1",
    "k7/3pr3/8/4P3/4K3/8/8/8 b - - 0 1",
    "r6K/1P6/8/8/8/8/8/4k3 w - - 0 1",
};

// For every position and every position one move on, every pair of squares gets the same
// answer from isLegal as from the full generation, and isPieceTarget agrees with pieceTargets.
TEST(Legality, FastPathAgreesWithGeneration) {
    auto compare = [](Board& b) {
        for (Square from = A8; from <= H1; ++from) {
            if (b.contents[from] == NoPiece) continue;
            Square targets[MaxTargets];
            const int n = pieceTargets(b, from, targets);
            for (Square to = A8; to <= H1; ++to) {
                if (colorOf(b.contents[from]) == b.sideToMove) {
                    const bool listed = std::find(targets, targets + n, to) != targets + n;
                    ASSERT_EQ(isPieceTarget(b, from, to), listed)
                        << squareName(from) << squareName(to);
                }
                Board reference = b;
                ASSERT_EQ(isLegal(b, from, to), isLegalByGeneration(reference, from, to))
                    << squareName(from) << squareName(to);
            }
        }
    };
    for (const char* fen : AgreementPositions) {
        SCOPED_TRACE(fen);
        for (Board& position : withLegalSuccessors(boardFromFen(fen))) compare(position);
    }
}
