/*
 * Checks that doMove keeps each part of a Board in step. Moves are built by createMove from the
 * position before the move and then applied, and matchesRebuild compares the updated board with
 * one rebuilt from it. Further checks pin piece codes, en passant squares, castle status and hash
 * changes, since a comparison with a rebuild does not say which values are expected. In the piece
 * codes seen here White is Black plus 8: pawns are 9 and 1, rooks 12 and 4.
 */
#include <gtest/gtest.h>

#include "chess/board.h"
#include "chess/keys.h"
#include "chess/make_move.h"
#include "chess_test_util.h"

// Plays moves given as square pairs ("e2e4", "a7a8q"), built the way the callers build them.
static void play(Board& b, std::initializer_list<const char*> moves) {
    for (const char* text : moves) {
        // In a four-character move text[4] is the terminating zero, which means no promotion.
        // Subtracting 32 turns the lower-case letter into upper case, 'q' into 'Q'.
        const PieceType promotion =
            text[4] ? pieceFromLetter(static_cast<char>(text[4] - 32)) : InvalidPiece;
        doMove(b, createMove(b, sq(text), sq(text + 2), promotion));
        // A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(matchesRebuild(b)) << text;
        // A check answer cached before the move belongs to the old position, so doMove has to drop
        // it.
        ASSERT_EQ(b.cachedCheckStatus, CheckNotComputed);
    }
}

TEST(DoMove, PawnAdvanceRecordsTheAdvancedPawn) {
    Board b;
    play(b, {"e2e4"});
    EXPECT_EQ(b.contents[sq("e2")], 0);
    EXPECT_EQ(b.contents[sq("e4")], 9);
    // The stored square is where the pawn landed, e4 = 36, not the square it passed over.
    EXPECT_EQ(b.enPassantSquare[White], 36);
    // The lowest hash bit is set when Black is to move.
    EXPECT_EQ(b.hashCode.lo() & 1u, 1u);
    EXPECT_EQ(b.sideToMove, Black);
    play(b, {"e7e5"});
    // Each record lasts for one reply: Black's own double step clears White's entry and sets
    // Black's.
    EXPECT_EQ(b.enPassantSquare[White], InvalidSquare);
    EXPECT_EQ(b.enPassantSquare[Black], 28);
    play(b, {"g1f3"});
    EXPECT_EQ(b.enPassantSquare[Black], InvalidSquare);
}

TEST(DoMove, EnPassantCaptureEmptiesThePassedPawnsSquare) {
    Board b = boardFromFen("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
    play(b, {"d7d5"});
    // The move must be built before it is played: its type depends on d6 being empty and the pawn
    // standing on d5.
    const Move m = createMove(b, sq("e5"), sq("d6"), InvalidPiece);
    ASSERT_EQ(m.moveType, EnPassant);
    const HashCode before = b.hashCode;
    doMove(b, m);
    EXPECT_TRUE(matchesRebuild(b));
    EXPECT_EQ(b.contents[sq("d5")], 0);
    EXPECT_FALSE(b.pieces.pawns(Black).isSet(sq("d5")));
    EXPECT_FALSE(b.occupied[Black].isSet(sq("d5")));
    EXPECT_FALSE(b.occupancy.all.isSet(sq("d5")));
    EXPECT_EQ(b.contents[sq("d6")], makePiece(Pawn, White));
    // The white pawn leaves e5 and appears on d6, the black pawn leaves d5, and the en passant key
    // of d5 gives way to entry 0, which stands for no en passant.
    const HashCode expected = before ^ PieceKeys[sq("e5")][9] ^ PieceKeys[sq("d6")][9] ^
                              PieceKeys[sq("d5")][1] ^ EnPassantKeys[sq("d5")] ^ EnPassantKeys[0];
    // The shift removes the side-to-move bit, which the key list above does not cover.
    EXPECT_EQ(b.hashCode.value() >> 1, expected.value() >> 1);
}

TEST(DoMove, CastlingMovesKingAndRook) {
    Board b = boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // Castling is given as the king's move alone; doMove has to bring the rook from h1 to f1
    // itself.
    play(b, {"e1g1"});
    EXPECT_EQ(b.contents[sq("e1")], 0);
    EXPECT_EQ(b.contents[sq("h1")], 0);
    EXPECT_EQ(b.contents[sq("f1")], 12);
    EXPECT_EQ(b.contents[sq("g1")], 14);
    EXPECT_EQ(b.kingSquare[White], 62);
    EXPECT_EQ(b.castleStatus[White], CastledKSide);
    play(b, {"e8c8", "g1h1"});
    EXPECT_EQ(b.contents[sq("d8")], makePiece(Rook, Black));
    EXPECT_EQ(b.contents[sq("c8")], makePiece(King, Black));
    EXPECT_EQ(b.castleStatus[Black], CastledQSide);
    EXPECT_EQ(b.castleStatus[White], CastledKSide);  // a later king move keeps it
}

TEST(DoMove, CastleStatusTransitions) {
    struct Case {
        const char* fen;
        std::initializer_list<const char*> moves;
        ColorType side;
        CastleStatus expected;
    };
    const char* both = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    // The status checked is that of the named side, which need not be the side that moved: a1a8
    // takes Black's queen-side rook and so leaves Black only the king side.
    const Case cases[] = {
        {both, {"e1e2"}, White, CantCastle},
        {both, {"a1a3"}, White, CanCastleKSide},
        {both, {"a1a3", "a8a7", "h1h3"}, White, CantCastle},
        {both, {"h1h3"}, White, CanCastleQSide},
        {both, {"h1h3", "a8a7", "h3a3"}, White, CanCastleQSide},
        // Only the corners count: the h1 rook on the a-file is not the queen-side rook.
        {both, {"h1h3", "a8a7", "h3a3", "a7a8", "a3a5"}, White, CanCastleQSide},
        {both, {"a1a8"}, Black, CanCastleKSide},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"h8h1"}, White, CanCastleQSide},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"h1h8"}, Black, CanCastleQSide},
        // A rook captured off its corner changes nothing.
        {"r3k2r/8/8/8/8/7R/8/R3K3 b Qkq - 0 1", {"h8h3"}, White, CanCastleQSide},
    };
    for (const Case& c : cases) {
        Board b = boardFromFen(c.fen);
        play(b, c.moves);
        EXPECT_EQ(b.castleStatus[c.side], c.expected) << c.fen << " " << *c.moves.begin();
    }
}

TEST(DoMove, PromotionWithCapture) {
    Board b = boardFromFen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    const HashCode before = b.hashCode;
    play(b, {"a7b8q"});
    EXPECT_EQ(b.contents[sq("b8")], makePiece(Queen, White));
    // A queen belongs to both slider sets, so a promotion has to update two bitboards.
    EXPECT_TRUE(b.pieces.rookMovers(White).isSet(sq("b8")));
    EXPECT_TRUE(b.pieces.bishopMovers(White).isSet(sq("b8")));
    EXPECT_TRUE(b.pieces.rookMovers(Black).isEmpty());
    EXPECT_TRUE(b.pieces.pawns(White).isEmpty());
    // Three piece keys change: the white pawn leaves a7, the white queen (13) arrives on b8 and
    // the black rook (4) leaves it.
    const HashCode expected =
        before ^ PieceKeys[sq("a7")][9] ^ PieceKeys[sq("b8")][13] ^ PieceKeys[sq("b8")][4];
    EXPECT_EQ(b.hashCode.value() >> 1, expected.value() >> 1);

    Board under = boardFromFen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    play(under, {"a7b8n"});
    EXPECT_EQ(under.contents[sq("b8")], makePiece(Knight, White));
    EXPECT_TRUE(under.pieces.knights(White).isSet(sq("b8")));
}
