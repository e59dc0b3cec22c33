/*
 * Checks the hash keys and the position state a Board carries: starting values, changes made by
 * doMove, and what reset, copying and rebuild leave. Hash codes are held to fixed numbers as well
 * as to computeHashCode, so a changed key fails even while the incremental and the full
 * computation agree. Positions come from boardFromFen or from moves played on a fresh Board, and
 * matchesRebuild compares derived fields with a new derivation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "chess/board.h"
#include "chess/keys.h"
#include "chess/make_move.h"
#include "chess_test_util.h"

// high is widened before the shift, since shifting a 32-bit value by 32 is undefined; << binds
// tighter than |, so low fills the lower half.
static uint64_t hashOf(uint32_t high, uint32_t low) { return uint64_t{high} << 32 | low; }

TEST(Keys, AllDistinctAndPublishedValuesKept) {
    std::vector<uint64_t> keys;
    for (const auto& square : PieceKeys)
        for (const HashCode& k : square) keys.push_back(k.value());
    for (const HashCode& k : EnPassantKeys) keys.push_back(k.value());
    for (const HashCode& k : WhiteCastleKeys) keys.push_back(k.value());
    for (const HashCode& k : BlackCastleKeys) keys.push_back(k.value());
    ASSERT_EQ(keys.size(), 1100u);
    // Sorting puts equal keys side by side, so adjacent_find reaching the end shows that no key
    // occurs twice across the four tables.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());

    EXPECT_EQ(EnPassantKeys[0].value(), hashOf(0x6C207454, 0xDD4A2536));
    EXPECT_EQ(WhiteCastleKeys[0].value(), hashOf(0x85F1AF3A, 0xAA504B75));
    EXPECT_EQ(BlackCastleKeys[0].value(), hashOf(0x21972535, 0xEC9936DD));
    EXPECT_EQ(PieceKeys[sq("e1")][makePiece(King, White)].value(), hashOf(0x62FA5035, 0x96CB2982));
    EXPECT_EQ(EnPassantKeys[0].lo(), 0xDD4A2536u);  // low word first
}

TEST(Keys, PublishedHashCodes) {
    Board b;
    EXPECT_EQ(b.hashCode.value(), hashOf(0xAE2FF225, 0xD5D007CE));
    doMove(b, createMove(b, sq("e2"), sq("e4"), InvalidPiece));
    EXPECT_EQ(b.hashCode.value(), hashOf(0xDF2CAFCC, 0x2144085B));
    doMove(b, createMove(b, sq("e7"), sq("e5"), InvalidPiece));
    EXPECT_EQ(b.hashCode.value(), hashOf(0xD0BA61BA, 0xABDD04B8));
    EXPECT_EQ(b.computeHashCode(), b.hashCode);
}

TEST(Board, Reset) {
    Board b;
    EXPECT_EQ(b.kingSquare[Black], 4);
    EXPECT_EQ(b.kingSquare[White], 60);
    EXPECT_EQ(b.occupancy.all.value(), 0xFFFF00000000FFFFull);
    EXPECT_EQ(b.enPassantSquare[Black], InvalidSquare);
    EXPECT_EQ(b.enPassantSquare[White], InvalidSquare);
    EXPECT_EQ(b.castleStatus[Black], CanCastleBoth);
    EXPECT_EQ(b.castleStatus[White], CanCastleBoth);
    EXPECT_EQ(b.cachedCheckStatus, CheckNotComputed);
    EXPECT_EQ(b.hashCode.lo() & 1u, 0u);
    EXPECT_EQ(b.computeHashCode(), b.hashCode);
    EXPECT_EQ(b.contents[sq("d1")], makePiece(Queen, White));
    EXPECT_EQ(b.contents[sq("g8")], makePiece(Knight, Black));
    EXPECT_EQ(squareNames(b.pieces.rookMovers(White)),
              (std::vector<std::string>{"a1", "d1", "h1"}));
    EXPECT_TRUE(matchesRebuild(b));

    // A move and a computed check answer first take the board out of its starting state, so reset
    // has real work to undo.
    doMove(b, createMove(b, sq("g1"), sq("f3"), InvalidPiece));
    b.checkStatus();
    b.reset();
    EXPECT_EQ(b.sideToMove, White);
    EXPECT_EQ(b.cachedCheckStatus, CheckNotComputed);
    EXPECT_EQ(b.hashCode, Board().hashCode);
}

TEST(Board, SideToMoveIsBitZero) {
    Board white = boardFromFen("4k3/8/8/3p4/8/8/8/4K3 w - - 0 1");
    Board black = boardFromFen("4k3/8/8/3p4/8/8/8/4K3 b - - 0 1");
    EXPECT_EQ(white.hashCode.value() ^ black.hashCode.value(), 1u);
    EXPECT_EQ(black.hashCode.lo() & 1u, 1u);
}

TEST(Board, AdvanceKeepsEnPassantKeyEvenWithoutCaptor) {
    // No Black pawn can take on e3, yet the code records the advance.
    Board advanced;
    doMove(advanced, createMove(advanced, sq("e2"), sq("e4"), InvalidPiece));
    Board placed = boardFromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_NE(advanced.hashCode, placed.hashCode);
    // Both boards hold the same pieces with Black to move, so the hashes differ just by the en
    // passant entry: number 36 for e4 against entry 0 where no advance is recorded. Bit 0 is
    // masked out because in a hash it holds the side to move.
    EXPECT_EQ((advanced.hashCode ^ placed.hashCode).value(),
              (EnPassantKeys[sq("e4")] ^ EnPassantKeys[0]).value() & ~uint64_t{1});
    // The FEN field names e3, the square passed over, while the board stores e4, where the pawn
    // stands.
    Board viaFen = boardFromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(viaFen.hashCode, advanced.hashCode);
    EXPECT_EQ(viaFen.enPassantSquare[White], sq("e4"));
}

TEST(Board, CopyEqualsRebuildAndIsIndependent) {
    Board source =
        boardFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    source.checkStatus();
    Board copy = source;
    EXPECT_EQ(std::memcmp(&copy, &source, sizeof(Board)), 0);  // every field, none forgotten
    EXPECT_TRUE(matchesRebuild(copy));
    EXPECT_EQ(copy.cachedCheckStatus, NotInCheck);
    Board assigned;
    assigned = source;
    EXPECT_EQ(std::memcmp(&assigned, &source, sizeof(Board)), 0);

    const HashCode before = source.hashCode;
    doMove(copy, createMove(copy, sq("e5"), sq("f7"), InvalidPiece));
    EXPECT_EQ(source.hashCode, before);
    EXPECT_EQ(source.contents[sq("e5")], makePiece(Knight, White));
    EXPECT_EQ(source.contents[sq("f7")], makePiece(Pawn, Black));
    EXPECT_TRUE(matchesRebuild(source));
}

// The cached answer survives rebuild, so code that edits contents by hand must set it back to
// CheckNotComputed itself when the check may have changed.
TEST(Board, RebuildKeepsCachedCheckStatus) {
    Board b = boardFromFen("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    EXPECT_EQ(b.checkStatus(), InCheck);
    b.rebuild();
    EXPECT_EQ(b.cachedCheckStatus, InCheck);
}
