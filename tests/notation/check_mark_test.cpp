// writeSan's check and mate marks against the straightforward answer: make the move on a copy
// and, when it checks, generate every evasion ("+" when there is one, "#" when there is none).
// The writer spares the generation when the king can step away; positions of mate and of checks
// answered only by a capture, a block or a king step are all here, with every move one ply on.
// The text written in the replay's two steps (the move, then the mark after it) is the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "chess/successors.h"
#include "notation/san_writer.h"
#include "san_test_support.h"

namespace {

// The mark a move gets: "", "+" or "#".
std::string expectedMark(const Board& board, const Move& move) {
    Board after = board;
    doMove(after, move);
    if (after.checkStatus() != InCheck) return "";
    Move evasions[MaxMoves];
    return MoveGenerator(after).generateEvasions(evasions) > 0 ? "+" : "#";
}

std::string writtenMark(Board& board, const Move& move) {
    char text[20];
    writeSan(board, move, text);
    const std::size_t n = std::strlen(text);
    if (n > 0 && (text[n - 1] == '+' || text[n - 1] == '#')) return std::string(1, text[n - 1]);
    return "";
}

// The replay's road to the same text: the move without its mark, then the mark from the position
// the move led to, on the board itself.
std::string writtenInSteps(const Board& board, const Move& move) {
    char text[20];
    const int length = writeMoveText(board, move, text, MoveFacts{});
    Board after = board;
    doMove(after, move);
    writeCheckMark(after, text + length);
    return text;
}

// Every legal move of the position and of each position one move on gets the expected mark.
// Returns how many mates it met.
int compareMarks(const char* fen) {
    Board root = boardFromFen(fen);
    int mates = 0;
    for (Board& position : withLegalSuccessors(root)) {
        for (const Move& move : legalMoves(position)) {
            const std::string expected = expectedMark(position, move);
            EXPECT_EQ(writtenMark(position, move), expected) << fen << " " << describe(move);
            char whole[20];
            writeSan(position, move, whole);
            EXPECT_EQ(writtenInSteps(position, move), whole) << fen << " " << describe(move);
            mates += expected == "#";
        }
    }
    return mates;
}

TEST(CheckMark, AgreesWithFullEvasionGeneration) {
    const char* positions[] = {
        // back-rank mate, and the same with an escape square
        "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
        "6k1/5pp1/8/8/8/8/8/R5K1 w - - 0 1",
        // smothered mate by a knight
        "6rk/6pp/8/6N1/8/8/8/6K1 w - - 0 1",
        // a check along a rank that the king may not escape along the rank
        "8/8/8/8/8/8/k7/4K2R w K - 0 1",
        // double checks, discovered checks, promotions that mate or check
        "4k3/8/8/8/5N2/8/4N3/4R1K1 w - - 0 1",
        "3k4/1P6/2K5/8/8/8/8/8 w - - 0 1",
        "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
        // a check that only a block or a capture answers
        "4k3/8/8/8/8/8/3PPP2/r2QKB2 w - - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    };
    int mates = 0;
    for (const char* fen : positions) mates += compareMarks(fen);
    EXPECT_GT(mates, 0);
}

}  // namespace
