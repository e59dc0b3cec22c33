#include "notation/san_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "chess/successors.h"
#include "notation/san_test_support.h"

// After 1.e4 d5.
static constexpr const char* ScandinavianFen =
    "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2";
// White knights on b1 and f3, d2 empty.
static constexpr const char* TwoKnightsFen = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
// The same, the knight on f3 pinned against the king on h1 by the bishop on d5.
static constexpr const char* PinnedKnightFen = "4k3/8/8/3b4/8/5N2/8/1N5K w - - 0 1";
// Both sides may castle either way.
static constexpr const char* CastlingWhiteFen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
static constexpr const char* CastlingBlackFen = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
// A White pawn on e7 that may advance or take the rook on d8.
static constexpr const char* PromotionFen = "3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1";
// A White pawn on e5 right after Black's d7-d5.
static constexpr const char* EnPassantFen = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2";
// The same pawns, but the en passant right has gone.
static constexpr const char* StaleEnPassantFen = "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 5";
// Three White queens reaching b2.
static constexpr const char* ThreeQueensFen = "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1";
// White king on h1 and a rook on e1: "O-O" must not become the rook move e1-g1.
static constexpr const char* KingOffHomeFen = "k7/8/8/8/8/8/8/4R2K w - - 0 1";
// Black king on d8 with its rooks at home.
static constexpr const char* BlackKingOffHomeFen = "r2k3r/8/8/8/8/8/8/4K3 b - - 0 1";

// One token read in one position, and the move it must give ("-" for NullMove).
struct ReadCase {
    const char* fen;
    const char* text;
    const char* expected;
};

static const ReadCase ReadCases[] = {
    // Plain moves and failures in the initial position.
    {StartFen, "e4", "e2e4"},
    {StartFen, "e3", "e2e3"},
    {StartFen, "Nf3", "g1f3"},
    {StartFen, "Nc3", "b1c3"},
    {StartFen, "e5", "-"},
    {StartFen, "Ke2", "-"},
    {StartFen, "Bb5", "-"},
    {StartFen, "Qxd2", "-"},
    {StartFen, "Nxf3", "g1f3"},
    // Text around the move.
    {StartFen, "  e4", "e2e4"},
    {StartFen, "\te4", "e2e4"},
    {StartFen, "e4+", "e2e4"},
    {StartFen, "e4!?", "e2e4"},
    // Not moves at all.
    {StartFen, "1-0", "-"},
    {StartFen, "*", "-"},
    {StartFen, "12.", "-"},
    {StartFen, "", "-"},
    {StartFen, "   ", "-"},
    {StartFen, "Xe4", "-"},
    {StartFen, "N", "-"},
    {StartFen, "Nf", "-"},
    {StartFen, "NA3", "-"},
    {StartFen, "E4", "-"},
    {StartFen,
     "\xc9"
     "e4",
     "-"},
    {StartFen,
     "N\xe1"
     "3",
     "-"},
    // Pawn captures with and without the 'x'.
    {ScandinavianFen, "exd5", "e4d5"},
    {ScandinavianFen, "ed5", "e4d5"},
    {ScandinavianFen, "Pxd5", "e4d5"},
    {ScandinavianFen, "ed", "-"},
    {ScandinavianFen, "cxd5", "-"},
    // The origin written out.
    {StartFen, "e2-e4", "e2e4"},
    {StartFen, "e2xe4", "e2e4"},
    {StartFen, "e2e4", "e2e4"},
    {StartFen, "Pe2-e4", "e2e4"},
    {StartFen, "Pe2e4", "e2e4"},
    {StartFen, "g1f3", "g1f3"},
    {StartFen, "g1-f3", "g1f3"},
    {ScandinavianFen, "e4xd5", "e4d5"},
    {ScandinavianFen, "e4d5", "e4d5"},
    {ScandinavianFen, "Pexd5", "e4d5"},
    {StartFen, "Ng1-f3", "g1f3"},
    {StartFen, "Ng1xf3", "g1f3"},
    {StartFen, "Ng1f3", "g1f3"},
    {StartFen, "Ng1f3+", "g1f3"},
    {ThreeQueensFen, "Qa1b2", "a1b2"},
    {ThreeQueensFen, "Qa3b2", "a3b2"},
    {ThreeQueensFen, "Qc1-b2", "c1b2"},
    {ThreeQueensFen, "Qb2", "-"},
    {ThreeQueensFen, "Qab2", "-"},
    {ThreeQueensFen, "Q1b2", "-"},
    {ThreeQueensFen, "Qcb2", "c1b2"},
    {ThreeQueensFen, "Q3b2", "a3b2"},
    // Disambiguation by file and rank, and the pin the reader does see.
    {TwoKnightsFen, "Nd2", "-"},
    {TwoKnightsFen, "Nbd2", "b1d2"},
    {TwoKnightsFen, "N1d2", "b1d2"},
    {TwoKnightsFen, "Nfd2", "f3d2"},
    {TwoKnightsFen, "N3d2", "f3d2"},
    {TwoKnightsFen, "Nbxd2", "b1d2"},
    {TwoKnightsFen, "Ncd2", "-"},
    {TwoKnightsFen, "N2d2", "-"},
    {PinnedKnightFen, "Nd2", "b1d2"},
    {PinnedKnightFen, "Nfd2", "-"},
    // In check from the rook on e8: only a move that answers the check is a candidate.
    {"4r2k/8/8/8/3N4/8/7N/4K3 w - - 0 1", "Nf3", "-"},
    {"4r2k/8/8/8/8/8/7N/4K3 w - - 0 1", "Nf3", "-"},
    {"4r2k/8/8/8/8/8/7N/4K3 w - - 0 1", "Ng4", "-"},
    {"4r2k/8/8/8/3N4/8/7N/4K3 w - - 0 1", "Ne2", "d4e2"},
    {"4r2k/8/8/8/3N4/8/7N/4K3 w - - 0 1", "Kd2", "e1d2"},
    {"4r2k/8/8/8/3N4/8/7N/4K3 w - - 0 1", "Ke2", "-"},
    // Castling in its spellings.
    {CastlingWhiteFen, "O-O", "e1g1"},
    {CastlingWhiteFen, "0-0", "e1g1"},
    {CastlingWhiteFen, "o-o", "e1g1"},
    {CastlingWhiteFen, "O-O+", "e1g1"},
    {CastlingWhiteFen, "0-0#", "e1g1"},
    {CastlingWhiteFen, " O-O", "e1g1"},
    {CastlingWhiteFen, "O-O-O", "e1c1"},
    {CastlingWhiteFen, "0-0-0", "e1c1"},
    {CastlingWhiteFen, "o-o-o+", "e1c1"},
    {CastlingWhiteFen, "O-O!", "-"},
    {CastlingWhiteFen, "OO", "-"},
    {CastlingWhiteFen, "O-O-O-O", "-"},
    {CastlingWhiteFen, "O", "-"},
    {CastlingBlackFen, "O-O", "e8g8"},
    {CastlingBlackFen, "O-O-O", "e8c8"},
    // Castling written as the king's move of two squares.
    {CastlingWhiteFen, "e1g1", "e1g1"},
    {CastlingWhiteFen, "e1-c1", "e1c1"},
    {CastlingWhiteFen, "Ke1g1", "e1g1"},
    {CastlingBlackFen, "e8g8", "e8g8"},
    // Castling needs the king on its home square.
    {KingOffHomeFen, "O-O", "-"},
    {KingOffHomeFen, "O-O-O", "-"},
    {BlackKingOffHomeFen, "O-O", "-"},
    {BlackKingOffHomeFen, "O-O-O", "-"},
    // Promotions.
    {PromotionFen, "e8=Q", "e7e8q"},
    {PromotionFen, "e8Q", "e7e8q"},
    {PromotionFen, "e8=N+", "e7e8n"},
    {PromotionFen, "exd8=N", "e7d8n"},
    {PromotionFen, "exd8R", "e7d8r"},
    {PromotionFen, "ed8=B", "e7d8b"},
    {PromotionFen, "e7-e8=Q", "e7e8q"},
    {PromotionFen, "Pe8=Q", "e7e8q"},
    // Long algebraic promotions: the piece in either case behind the destination.
    {PromotionFen, "e7e8q", "e7e8q"},
    {PromotionFen, "e7e8Q", "e7e8q"},
    {PromotionFen, "e7d8n", "e7d8n"},
    {PromotionFen, "e7xd8r", "e7d8r"},
    {PromotionFen, "e7e8b+", "e7e8b"},
    {PromotionFen, "e8q", "e7e8q"},
    {PromotionFen, "e7e8k", "-"},
    {PromotionFen, "e7e8p", "-"},
    {PromotionFen, "e7e8", "-"},
    {PromotionFen, "e8=K", "-"},
    {PromotionFen, "e8=P", "-"},
    {PromotionFen, "e8=q", "-"},
    {PromotionFen, "e8=", "-"},
    {PromotionFen, "e8K", "-"},
    {PromotionFen, "Ne8=Q", "-"},
    // A pawn reaching the last rank must say what it becomes.
    {PromotionFen, "e8", "-"},
    {PromotionFen, "e8+", "-"},
    {PromotionFen, "exd8", "-"},
    {PromotionFen, "ed8", "-"},
    {PromotionFen, "e7-e8", "-"},
    {PromotionFen, "e7xd8", "-"},
    {PromotionFen, "Pe8", "-"},
    {PromotionFen, "Pxd8", "-"},
    {PromotionFen, "Ne7-e8", "-"},
    {PromotionFen, "Ne7e8", "-"},
    // En passant and its lookalikes.
    {EnPassantFen, "exd6", "e5d6"},
    {EnPassantFen, "ed6", "e5d6"},
    {EnPassantFen, "exd6e.p.", "e5d6"},
    {StaleEnPassantFen, "exd6", "e5d6"},
    {EnPassantFen, "Pxd6", "-"},
    {EnPassantFen, "zxd6", "-"},
    {StartFen, "exd1", "-"},
    {TwoKnightsFen, "exd1", "-"},
    {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", "exd8", "-"},
};

TEST(ReadSan, TokensGiveTheirMoves) {
    for (const ReadCase& c : ReadCases) {
        Board board = boardFromFen(c.fen);
        const Move expected = moveFromCoordinates(board, c.expected);
        const Move read = readSan(board, board.sideToMove, c.text);
        EXPECT_EQ(read, expected) << c.fen << " \"" << c.text << "\": got " << describe(read)
                                  << ", want " << describe(expected);
    }
}

TEST(ReadSan, LeavesTheBoardAsItWas) {
    for (const ReadCase& c : ReadCases) {
        Board board = boardFromFen(c.fen);
        const Board before = board;
        readSan(board, board.sideToMove, c.text);
        EXPECT_EQ(0, std::memcmp(before.contents, board.contents, sizeof board.contents)) << c.text;
        EXPECT_EQ(before.hashCode, board.hashCode) << c.text;
        EXPECT_EQ(before.sideToMove, board.sideToMove) << c.text;
    }
}

TEST(ReadSan, ClassifiesCapturesEnPassantAndCastling) {
    Board scandinavian = boardFromFen(ScandinavianFen);
    const Move capture = readSan(scandinavian, White, "exd5");
    EXPECT_EQ(capture.capturedPiece, Pawn);
    EXPECT_EQ(capture.moveType, Normal);

    Board enPassant = boardFromFen(EnPassantFen);
    const Move ep = readSan(enPassant, White, "exd6");
    EXPECT_EQ(ep.moveType, EnPassant);
    EXPECT_EQ(ep.capturedPiece, Pawn);
    EXPECT_EQ(ep.movedPiece, Pawn);

    Board castling = boardFromFen(CastlingBlackFen);
    const Move kingSide = readSan(castling, Black, "0-0");
    EXPECT_EQ(kingSide.moveType, KCastle);
    EXPECT_EQ(kingSide.movedPiece, King);
    EXPECT_EQ(kingSide.capturedPiece, Empty);
    EXPECT_EQ(kingSide.promotion, InvalidPiece);
    const Move queenSide = readSan(castling, Black, "O-O-O");
    EXPECT_EQ(queenSide.moveType, QCastle);
    EXPECT_EQ(queenSide.from, 4);
    EXPECT_EQ(queenSide.to, 2);
    // The king's two-square move written with its squares is the same castling.
    for (const char* text : {"e8g8", "e8-g8", "Ke8g8"}) {
        const Move written = readSan(castling, Black, text);
        EXPECT_EQ(written.moveType, KCastle) << text;
        EXPECT_EQ(written.movedPiece, King) << text;
    }
    EXPECT_EQ(readSan(castling, Black, "e8c8").moveType, QCastle);

    Board promotion = boardFromFen(PromotionFen);
    const Move underPromotion = readSan(promotion, White, "exd8=N");
    EXPECT_EQ(underPromotion.moveType, Promotion);
    EXPECT_EQ(underPromotion.promotion, Knight);
    EXPECT_EQ(underPromotion.capturedPiece, Rook);
}

TEST(ReadSan, PromotionPieceOnAnOrdinaryPawnMoveIsCarried) {
    Board board = boardFromFen(StartFen);
    const Move move = readSan(board, White, "e4=Q");
    EXPECT_EQ(move.from, squareFromText("e2"));
    EXPECT_EQ(move.to, squareFromText("e4"));
    EXPECT_EQ(move.promotion, Queen);
    EXPECT_EQ(move.moveType, Normal);
}

TEST(ReadSan, ReadsMovesAlongAGame) {
    // Black's moves, an en passant capture for Black, and castling on both sides.
    const char* moves[] = {"e4",  "Nf6",  "e5",    "d5",    "exd6", "exd6", "Nf3", "Be7",
                           "Bc4", "O-O",  "d3",    "c5",    "Bg5",  "b5",   "Nc3", "b4",
                           "Qd2", "bxc3", "O-O-O", "cxb2+", "Kb1",  "Bg4",  "h3",  "Bxf3"};
    Board board = boardFromFen(StartFen);
    for (const char* text : moves) {
        const Move move = readSan(board, board.sideToMove, text);
        ASSERT_NE(move.from, InvalidSquare) << text;
        doMove(board, move);
    }
    EXPECT_EQ(board.contents[squareFromText("f3")], makePiece(Bishop, Black));
    EXPECT_EQ(board.contents[squareFromText("b2")], makePiece(Pawn, Black));
    EXPECT_EQ(board.kingSquare[White], squareFromText("b1"));
    EXPECT_EQ(board.kingSquare[Black], squareFromText("g8"));
}

TEST(ReadCastling, NeedsTheExactNormalisedText) {
    Board board = boardFromFen(CastlingWhiteFen);
    EXPECT_EQ(readCastling(board, "O-O", White).to, squareFromText("g1"));
    EXPECT_EQ(readCastling(board, "O-O-O", White).to, squareFromText("c1"));
    EXPECT_EQ(readCastling(board, "O-O", Black).to, squareFromText("g8"));
    for (const char* text : {"o-o", "0-0", "O-O+", "O-", "", "O-O-", "O-O-O-O"})
        EXPECT_EQ(readCastling(board, text, White), NullMove) << text;
}

// Every prefix of these tokens is read from a buffer exactly its size, so that a read past the
// terminator shows under the address sanitizer.
TEST(ReadSan, NeverReadsPastTheEndOfTheText) {
    const char* tokens[] = {"Ng1-f3+", "Qa1b2#", "exd8=Q+", "e7-e8=N", "O-O-O+!", "0-0-0-0-0-0",
                            "Nbxd2",   "e8Q",    "N1d2",    "Pxd6",    "ed"};
    const char* fens[] = {StartFen, PromotionFen, ThreeQueensFen, CastlingWhiteFen, EnPassantFen};
    for (const char* fen : fens) {
        Board board = boardFromFen(fen);
        for (const char* token : tokens) {
            const size_t length = std::strlen(token);
            for (size_t cut = 0; cut <= length; ++cut) {
                std::unique_ptr<char[]> text(new char[cut + 1]);
                std::memcpy(text.get(), token, cut);
                text[cut] = '\0';
                readSan(board, board.sideToMove, text.get());
                squareFromText(text.get());
            }
        }
    }
}

// A move that readSan vouches for is one isLegal accepts, and the same move readSan gives without
// being asked: texts of every piece letter, hint, capture sign and destination, in positions with
// pins, checks, double checks, promotions, en passant and castling, and the positions one legal
// move on from them.
TEST(ReadSan, AMoveKnownLegalIsLegal) {
    const char* fens[] = {StartFen,
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
                          "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                          "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
                          "4k3/8/8/2KPp2r/8/8/8/8 w - e6 0 1",
                          "3rk3/8/8/8/1b6/8/3P4/R3K2R w KQ - 0 1",
                          "4k3/8/8/8/4r3/8/3N1N2/1b2K3 w - - 0 1",
                          PinnedKnightFen,
                          ThreeQueensFen};
    std::vector<Board> positions;
    for (const char* fen : fens) {
        const std::vector<Board> around = withLegalSuccessors(boardFromFen(fen));
        positions.insert(positions.end(), around.begin(), around.end());
    }
    std::vector<std::string> texts;
    for (const char* piece : {"", "N", "B", "R", "Q", "K"}) {
        std::vector<std::string> hints = {""};
        for (char f = 'a'; f <= 'h'; ++f) hints.push_back(std::string(1, f));
        for (char r = '1'; r <= '8'; ++r) hints.push_back(std::string(1, r));
        for (const std::string& hint : hints)
            for (const char* capture : {"", "x"})
                for (Square to = A8; to <= H1; ++to)
                    for (const char* promotion : {"", "=Q"}) {
                        const std::string square = {fileLetter(to), rankDigit(to)};
                        texts.push_back(piece + hint + capture + square + promotion);
                    }
    }
    long known = 0;
    for (const Board& position : positions) {
        for (const std::string& text : texts) {
            Board board = position;
            const SanReading reading = readSanMove(board, board.sideToMove, text.c_str());
            const Move& move = reading.move;
            Board plain = position;
            ASSERT_EQ(readSan(plain, plain.sideToMove, text.c_str()), move) << text;
            if (reading.status != SanStatus::Legal) continue;
            ++known;
            ASSERT_TRUE(isLegal(board, move.from, move.to)) << text << " " << describe(move);
        }
    }
    EXPECT_GT(known, 1000);
}

// Every text made of the pieces of SAN (piece letters, hints, separators, squares and what may
// follow a square) read in positions with pins, checks, promotions, en passant and castling: the
// answers, folded into one number, are those the reading gave before its shortcuts for the common
// shapes were added, renewed when it came to read an origin glued to the destination ("b2a1") and
// the hints after a "P" ("Paxb2", "Pa1e4"): every answer that changed then is of those texts.
TEST(ReadSan, ShortcutsReadEveryTextAsTheGeneralReadingDoes) {
    const char* fens[] = {StartFen,
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                          "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
                          "4k3/8/8/2KPp2r/8/8/8/8 w - e6 0 1",
                          "4k3/8/8/8/4r3/8/3N1N2/1b2K3 w - - 0 1",
                          EnPassantFen,
                          PromotionFen,
                          ThreeQueensFen,
                          PinnedKnightFen};
    const char* heads[] = {"", "N", "B", "R", "Q", "K", "P", "n", "x"};
    const char* hints[] = {"", "a", "d", "h", "1", "4", "8", "b2", "e2", "g1", "x", "9", "i"};
    const char* joins[] = {"", "x", "-"};
    const char* squares[] = {"a1", "b2", "c3", "d4", "d5", "d6", "e4", "e5", "e8", "f3",
                             "f7", "g5", "h8", "d8", "b1", "x5", "i4", "e9", "e"};
    const char* tails[] = {"", "+", "#", "=Q", "=N", "Q", "=K", "+x", "x", "-", "!", "e4", "3"};
    uint64_t fold = 1469598103934665603ull;
    long moves = 0;
    for (const char* fen : fens) {
        const Board position = boardFromFen(fen);
        for (const char* head : heads)
            for (const char* hint : hints)
                for (const char* join : joins)
                    for (const char* square : squares)
                        for (const char* tail : tails) {
                            const std::string text =
                                std::string(head) + hint + join + square + tail;
                            Board board = position;
                            const SanReading reading =
                                readSanMove(board, board.sideToMove, text.c_str());
                            const Move& m = reading.move;
                            const bool legal = reading.status == SanStatus::Legal;
                            const uint64_t word = uint64_t{m.firstWord()} | uint64_t{m.secondWord()}
                                                                                << 32;
                            fold = (fold ^ word ^ (legal ? 0x9e37u : 0)) * 1099511628211ull;
                            if (m.from != InvalidSquare) ++moves;
                        }
    }
    EXPECT_GT(moves, 1000);
    EXPECT_EQ(fold, 11298237072954660296ull) << moves;
}
