/*
 * Checks the SAN writer against a table of positions, moves and wanted texts. Three tests walk the
 * whole table, each building a fresh board for every row: one compares the text and the returned
 * length, one the board before and after the call, and one reads the text back. A new row
 * therefore has to satisfy all three, so its text must also lead the reader to the same move. The
 * null move is tested apart from the table.
 */
#include "notation/san_writer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "notation/san_test_support.h"

// One move, given in coordinates for a position, and the text it is written as.
struct WriteCase {
    const char* fen;
    // Origin and target square, then a lower-case piece letter for a promotion, as in "e7d8n".
    // Castling is given as the king's own move, "e1g1".
    const char* move;
    const char* expected;
};

// The three queens show how the origin is chosen when all of them reach b2. The one on c1 is alone
// on its file, giving "Qcb2"; the one on a3 shares its file but not its rank, giving "Q3b2"; the
// one on a1 shares its file with a3 and its rank with c1, so it needs both, "Qa1b2". In the last
// two rows, removing the h7 pawn gives the king a way out and turns "#" into "+".
static const WriteCase WriteCases[] = {
    {StartFen, "e2e4", "e4"},
    {StartFen, "g1f3", "Nf3"},
    {StartFen, "b1c3", "Nc3"},
    // Castling, by its move type.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+"},
    // Pawn captures, en passant and promotions.
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4d5", "exd5"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "exd6"},
    {"3r4/4P3/8/8/8/8/8/k3K3 w - - 0 1", "e7e8q", "e8=Q"},
    {"3r4/4P3/8/8/8/8/8/k3K3 w - - 0 1", "e7d8n", "exd8=N"},
    {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q+"},
    {"4k3/8/8/8/8/8/3p4/7K b - - 0 1", "d2d1r", "d1=R+"},
    // Disambiguation: file, rank, square; pins are not looked at.
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2"},
    {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "b1d2", "N1d2"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a3b2", "Q3b2"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "c1b2", "Qcb2"},
    {"4k3/8/8/3b4/8/5N2/8/1N5K w - - 0 1", "b1d2", "Nbd2"},
    {"4k3/8/8/8/8/1N3N2/8/4K3 w - - 0 1", "b3d2", "Nbd2"},
    {"4k3/8/8/8/8/1N3N2/8/4K3 w - - 0 1", "f3d4", "Nfd4"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3e5", "Ne5"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1c3", "Nc3"},
    {"7K/8/8/8/8/1n3n2/8/4k3 b - - 0 1", "b3d2", "Nbd2"},
    {"3rkr2/8/8/8/8/8/8/4K3 b - - 0 1", "e8e7", "Ke7"},
    // Check and mate marks, with captures.
    {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 2", "d8h4", "Qh4#"},
    {"rnbqkbnr/pppp1ppp/8/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR w KQkq - 0 3", "c4f7", "Bxf7+"},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 0 4", "f3f7", "Qxf7#"},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#"},
    {"6k1/5pp1/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8+"},
};

TEST(WriteSan, MovesGiveTheirTexts) {
    for (const WriteCase& c : WriteCases) {
        Board board = boardFromFen(c.fen);
        const Move move = moveFromCoordinates(board, c.move);
        char text[SanBufferSize];
        // Leaves no zero byte in the buffer, so the comparisons below can succeed only if writeSan
        // puts the terminator there itself.
        std::memset(text, '@', sizeof text);
        const int length = writeSan(board, move, text);
        EXPECT_STREQ(text, c.expected) << c.fen << " " << c.move;
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected))) << c.move;
        // The longest text fits in 8 bytes with its terminator.
        EXPECT_LT(std::strlen(text), 8u) << c.move;
    }
}

TEST(WriteSan, LeavesTheBoardAsItWas) {
    for (const WriteCase& c : WriteCases) {
        Board board = boardFromFen(c.fen);
        // The copy has to be taken before the call. Castling, en passant and promotion rows matter
        // most here, as those moves change more than a piece's square.
        const Board before = board;
        char text[SanBufferSize];
        writeSan(board, moveFromCoordinates(board, c.move), text);
        EXPECT_EQ(0, std::memcmp(before.contents, board.contents, sizeof board.contents)) << c.move;
        EXPECT_EQ(before.hashCode, board.hashCode) << c.move;
        EXPECT_EQ(before.sideToMove, board.sideToMove) << c.move;
    }
}

TEST(WriteSan, NullMoveIsWrittenAsNull) {
    Board board = boardFromFen(StartFen);
    char text[SanBufferSize];
    // The length leaves out the terminator, as it does for ordinary moves.
    EXPECT_EQ(writeSan(board, NullMove, text), 6);
    EXPECT_STREQ(text, "(null)");
}

TEST(WriteSan, TextsReadBackAsTheSameMove) {
    for (const WriteCase& c : WriteCases) {
        Board board = boardFromFen(c.fen);
        const Move move = moveFromCoordinates(board, c.move);
        char text[SanBufferSize];
        writeSan(board, move, text);
        // The text test fixes the wording; this one shows that the wording is enough to find the
        // move again, for instance that "Nbd2" leads back to the knight on b1 and not the one on
        // f3.
        EXPECT_EQ(readSan(board, board.sideToMove, text), move) << c.fen << " " << text;
    }
}
