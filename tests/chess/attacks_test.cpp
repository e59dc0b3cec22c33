#include <gtest/gtest.h>

#include "chess/board.h"
#include "chess/make_move.h"
#include "chess/pins.h"
#include "chess_test_util.h"

TEST(Attacks, IsAttacked) {
    struct Case {
        const char* fen;
        const char* square;
        ColorType side;
        int expected;
    };
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const Case cases[] = {
        {start, "f3", White, 1},
        {start, "f3", Black, 0},
        {start, "e4", White, 0},
        {start, "e4", Black, 0},
        {start, "f6", Black, 1},
        // The knight is the nearest piece on the rank and does not reach c1.
        {"7k/8/8/8/8/7K/8/RN6 w - - 0 1", "c1", White, 0},
        {"7k/8/8/8/8/7K/8/RN6 w - - 0 1", "b1", White, 1},
        {"4k3/8/8/8/7q/8/8/4K3 w - - 0 1", "e1", Black, 1},
        {"4k3/8/8/8/7q/8/5P2/4K3 w - - 0 1", "e1", Black, 0},
        // A king attacks its neighbours only.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "d2", White, 1},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e3", White, 0},
        // The attacker's own piece on the square does not matter.
        {"4k3/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", White, 1},
        {"4k3/8/8/8/8/8/4N3/4K3 w - - 0 1", "g1", White, 1},
        // Pawns attack diagonally forward only, without wrapping.
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "b3", White, 1},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "h4", White, 0},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "a3", White, 0},
        // Sliders along every line, blocked by either colour.
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a8", White, 1},
        {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", "a8", White, 0},
        {"4k3/8/8/8/8/8/8/B3K3 w - - 0 1", "h8", White, 1},
        {"4k3/8/8/8/8/2N5/8/B3K3 w - - 0 1", "h8", White, 0},
    };
    for (const Case& c : cases) {
        const Board b = boardFromFen(c.fen);
        EXPECT_EQ(b.isAttacked(sq(c.square), c.side), c.expected) << c.fen << " " << c.square;
    }
    const Board b;
    EXPECT_EQ(b.isAttacked(InvalidSquare, White), 0);
    EXPECT_EQ(b.isAttacked(InvalidSquare, Black), 0);
}

TEST(Attacks, Attackers) {
    const Board b = boardFromFen("k7/8/8/8/3P1P2/5N2/8/4RK2 w - - 0 1");
    EXPECT_EQ(squareNames(b.attackers(sq("e5"), White)),
              (std::vector<std::string>{"d4", "f4", "f3", "e1"}));
    EXPECT_TRUE(b.attackers(sq("e5"), Black).isEmpty());
}

TEST(Attacks, CheckStatusIsCached) {
    Board b = boardFromFen("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    EXPECT_EQ(b.cachedCheckStatus, CheckNotComputed);
    EXPECT_EQ(b.checkStatus(), InCheck);
    // The cache answers until the next move, even when the position is altered behind its back.
    b.contents[sq("a1")] = NoPiece;
    b.rebuild();
    EXPECT_EQ(b.checkStatus(), InCheck);
    b = boardFromFen("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    doMove(b, createMove(b, sq("e1"), sq("e2"), InvalidPiece));
    EXPECT_EQ(b.cachedCheckStatus, CheckNotComputed);
    EXPECT_EQ(b.checkStatus(), NotInCheck);
}

TEST(Pins, FindPin) {
    struct Case {
        const char* fen;
        const char* square;
        int pinned;
        const char* pinnerSquare;
        int direction;
    };
    const Case cases[] = {
        {"4k3/8/8/b7/8/8/3B4/4K3 w - - 0 1", "d2", 1, "a5", -9},
        {"4r1k1/8/8/8/4R3/8/8/4K3 w - - 0 1", "e4", 1, "e8", -8},
        {"4k3/4q3/8/8/8/8/4N3/4K3 w - - 0 1", "e2", 1, "e7", -8},
        {"4k3/8/8/8/8/8/8/r2NK3 w - - 0 1", "d1", 1, "a1", -1},
        {"4k3/8/8/8/8/8/8/3NK2r w - - 0 1", "d1", 0, nullptr, 0},
        // Wrong kind of slider for the line.
        {"4k3/8/8/r7/8/8/3B4/4K3 w - - 0 1", "d2", 0, nullptr, 0},
        // Something between the piece and the slider, or between it and its king.
        {"4k3/8/8/b7/1p6/8/3B4/4K3 w - - 0 1", "d2", 0, nullptr, 0},
        {"4k3/8/8/b7/8/2B5/3N4/4K3 w - - 0 1", "c3", 0, nullptr, 0},
        // On the edge with its king further in: nothing beyond it.
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1", 0, nullptr, 0},
        // Own slider behind it pins nothing; kings and empty squares are never pinned.
        {"k7/8/4R3/8/4N3/8/8/4K3 w - - 0 1", "e4", 0, nullptr, 0},
        {"4k3/4r3/8/8/8/8/8/4K3 w - - 0 1", "e1", 0, nullptr, 0},
        {"4k3/4r3/8/8/8/8/8/4K3 w - - 0 1", "e4", 0, nullptr, 0},
        // Black pieces are pinned against the Black king.
        {"4k3/3n4/8/8/Q7/8/8/4K3 b - - 0 1", "d7", 1, "a4", +7},
    };
    for (const Case& c : cases) {
        const Board b = boardFromFen(c.fen);
        Piece pinner = NoPiece;
        Square pinnerSquare = InvalidSquare;
        int direction = 0;
        const int pinned = findPin(b, sq(c.square), pinner, pinnerSquare, direction);
        EXPECT_EQ(pinned, c.pinned) << c.fen;
        if (pinned && c.pinned) {
            EXPECT_EQ(pinnerSquare, sq(c.pinnerSquare)) << c.fen;
            EXPECT_EQ(pinner, b.contents[sq(c.pinnerSquare)]) << c.fen;
            EXPECT_EQ(direction, c.direction) << c.fen;
        }
    }
}

TEST(Pins, ExposesKing) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        int expected;
    };
    const char* bishop = "4k3/8/8/b7/8/8/3B4/4K3 w - - 0 1";
    const char* rook = "4r1k1/8/8/8/4R3/8/8/4K3 w - - 0 1";
    const char* knight = "4k3/4q3/8/8/8/8/4N3/4K3 w - - 0 1";
    const Case cases[] = {
        {bishop, "d2", "c3", 0},
        {bishop, "d2", "b4", 0},
        {bishop, "d2", "a5", 0},
        {bishop, "d2", "e3", 1},
        {rook, "e4", "e2", 0},
        {rook, "e4", "e3", 0},
        {rook, "e4", "e5", 0},
        {rook, "e4", "e8", 0},
        {rook, "e4", "a4", 1},
        {knight, "e2", "c1", 1},
        {knight, "e2", "c3", 1},
        {knight, "e2", "g3", 1},
        {knight, "e2", "d4", 1},
        // Unattacked pieces are not looked at further.
        {"4k3/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", "c3", 0},
    };
    for (const Case& c : cases) {
        const Board b = boardFromFen(c.fen);
        EXPECT_EQ(exposesKing(b, sq(c.from), sq(c.to)), c.expected) << c.fen << " " << c.to;
    }
}
