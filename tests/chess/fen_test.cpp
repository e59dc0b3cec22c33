/*
 * Checks what loadFen accepts, what it refuses and what it leaves in the board. Accepted texts are
 * compared with a default Board or with the expected castling and en passant state. Refused ones
 * fall into two groups: malformed text, and well-formed text describing a position the core does
 * not take. A refusal must return false, give a reason when the caller passes a string for it, and
 * keep the board's earlier position.
 */
#include <gtest/gtest.h>

#include <string>

#include "chess/board.h"
#include "chess/fen.h"
#include "chess_test_util.h"

TEST(Fen, LoadsInitialPosition) {
    Board b = boardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const Board initial;
    EXPECT_EQ(b.hashCode, initial.hashCode);
    // Compared square by square as well as by hash, so that a failure points to a square.
    for (int s = 0; s < 64; ++s) EXPECT_EQ(b.contents[s], initial.contents[s]);
    EXPECT_TRUE(matchesRebuild(b));
    // The move counters are optional.
    Board shortForm = boardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(shortForm.hashCode, initial.hashCode);
}

TEST(Fen, CastlingAndEnPassantFields) {
    struct Case {
        const char* fen;
        CastleStatus white, black;
    };
    // The mixed rows give the two sides different rights, so swapping White's and Black's letters
    // would be noticed.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", CanCastleBoth, CanCastleBoth},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", CanCastleKSide, CanCastleQSide},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1", CanCastleQSide, CanCastleKSide},
        {"r3k2r/8/8/8/8/8/8/R3K2R b - - 0 1", CantCastle, CantCastle},
    };
    for (const Case& c : cases) {
        const Board b = boardFromFen(c.fen);
        EXPECT_EQ(b.castleStatus[White], c.white) << c.fen;
        EXPECT_EQ(b.castleStatus[Black], c.black) << c.fen;
    }
    const Board black = boardFromFen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
    // FEN names the square the pawn passed over, while the board stores the square the pawn stands
    // on, under the pawn's own colour. So e3 becomes e4 for White, and d6 below becomes d5 for
    // Black.
    EXPECT_EQ(black.enPassantSquare[White], sq("e4"));
    EXPECT_EQ(black.enPassantSquare[Black], InvalidSquare);
    const Board white = boardFromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    EXPECT_EQ(white.enPassantSquare[Black], sq("d5"));
    EXPECT_EQ(white.sideToMove, White);
}

TEST(Fen, RefusesBadText) {
    // Most rows are the initial position with one defect, so a refusal can be traced to that
    // defect. Castling letters must not repeat and must keep their order: "qk" is refused here,
    // though "Qk" is accepted above.
    const char* refused[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",                 // fields missing
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",          // no en passant field
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",             // 7 ranks
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1",  // 9 ranks
        "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",     // short rank
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   // long rank
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/4X3/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // no such piece
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",    // side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkx - 0 1",    // castling letters
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KK - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w qk - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1",  // en passant square
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1",   // counters
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra",
    };
    for (const char* fen : refused) {
        Board b;
        std::string error;
        EXPECT_FALSE(loadFen(b, fen, &error)) << fen;
        EXPECT_FALSE(error.empty()) << fen;
    }
    Board b;
    // Both pointers may be null: a null text is refused, and a null error string means that no
    // reason is wanted.
    EXPECT_FALSE(loadFen(b, nullptr, nullptr));
}

TEST(Fen, RefusesPositionsTheCoreCannotHold) {
    struct Case {
        const char* fen;
        // A fragment that the error text must contain, so that a row refused for some other reason
        // fails the test.
        const char* why;
    };
    // The limit of 16 pieces is per side and includes the king: the row with four ranks of four
    // queens has 16 queens and a king, 17 in all. Castling rights need both king and rook at home,
    // so a king on f1 is refused even with rooks on a1 and h1.
    const Case cases[] = {
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "one king"},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "one king"},
        {"4k2k/8/8/8/8/8/8/4K3 w - - 0 1", "one king"},
        {"QQQQk3/QQQQ4/QQQQ4/QQQQ4/8/8/8/4K3 w - - 0 1", "16 pieces"},
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "pawn"},
        {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", "pawn"},
        {"4k3/8/8/8/8/8/8/R3K3 w K - 0 1", "rook"},
        {"4k3/8/8/8/8/8/8/4K2R w Q - 0 1", "rook"},
        {"4k3/8/8/8/8/8/8/R4K1R w KQ - 0 1", "king"},
        {"r3k3/8/8/8/8/8/8/4K3 w k - 0 1", "rook"},
        {"4k3/8/8/8/8/8/8/4K2R w k - 0 1", "rook"},
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "check"},          // Black, not to move, is in check
        {"3Kk3/8/8/8/8/8/8/8 w - - 0 1", "check"},             // kings side by side
        {"4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1", "en passant"},    // wrong side to move
        {"4k3/8/8/8/8/8/8/4K3 b - e3 0 1", "en passant"},      // no pawn
        {"4k3/8/8/8/4P3/4B3/8/4K3 b - e3 0 1", "en passant"},  // passed square taken
        {"4k3/8/8/8/4P3/8/4N3/4K3 b - e3 0 1", "en passant"},  // start square taken
        {"4k3/8/8/8/8/4P3/8/4K3 b - e2 0 1", "en passant"},
    };
    for (const Case& c : cases) {
        Board b;
        // The hash of the default position, taken before loading, stands for the whole board when
        // checking that nothing changed.
        const HashCode before = b.hashCode;
        std::string error;
        EXPECT_FALSE(loadFen(b, c.fen, &error)) << c.fen;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.fen << ": " << error;
        EXPECT_EQ(b.hashCode, before);  // a refused text leaves the board alone
    }
}

TEST(Fen, SideToMoveMayBeInCheck) {
    // This is the placement refused above with White to move. The rook on e1 attacks e8 along the
    // open file, which is allowed only when Black is the side to move.
    Board b = boardFromFen("4k3/8/8/8/8/8/8/4R1K1 b - - 0 1");
    EXPECT_EQ(b.checkStatus(), InCheck);
}
