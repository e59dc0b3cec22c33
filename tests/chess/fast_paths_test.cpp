// The fast roads of the chess core against the straightforward ones on every position of small
// move trees: isLegal (the moving piece's own rules and a trial on bitboards) against the full
// generation, the bitboard trial against a real copy, and the per-kind reaching sets against
// piecesReaching.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chess/gives_check.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "chess/reaching.h"
#include "chess_test_util.h"
#include "successors.h"

namespace {

// The straightforward trial: make the move on a copy and ask whether the mover's king is attacked.
bool attackedOnCopy(const Board& board, const Move& move) {
    Board trial = board;
    doMove(trial, move);
    return trial.isAttacked(trial.kingSquare[board.sideToMove], trial.sideToMove);
}

// Both answers and the boards they leave agree for every from square holding a piece (an
// empty one is refused before either road starts) and every to square, plus off-board squares.
::testing::AssertionResult agreeEverywhere(const Board& position, long& legalCount) {
    Bitboard pieces = position.occupancy.all;
    for (Square from = pieces.popFirst(); from != InvalidSquare; from = pieces.popFirst()) {
        // Every square, and the squares just off the board's numbers at either end.
        for (int t = -1; t <= 64; ++t) {
            const Square to = static_cast<Square>(t);
            Board fast = position;
            Board slow = position;
            const bool a = isLegal(fast, from, to);
            const bool b = isLegalByGeneration(slow, from, to);
            if (a != b)
                return ::testing::AssertionFailure() << squareName(from) << "-" << squareName(to)
                                                     << ": fast " << a << ", full " << b;
            if (std::memcmp(&fast, &slow, sizeof(Board)) != 0)
                return ::testing::AssertionFailure()
                       << squareName(from) << "-" << squareName(to) << " left the boards apart";
            legalCount += a;
        }
    }
    return ::testing::AssertionSuccess();
}

struct TreeCase {
    const char* fen;
    int depth;
};

// Castling in every state, en passant with and without a pin along the rank or a check it
// uncovers, promotions with and without capture, checks by every kind of piece (castling's
// rook included), double check and pinned pieces.
constexpr TreeCase Trees[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 1},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 2},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 1},
    {"r3k2r/8/8/8/3pPp2/8/8/R3K1R1 b Qkq e3 0 1", 2},
    {"4k3/8/8/2KPp2r/8/8/8/8 w - e6 0 1", 2},
    {"8/8/8/R2pP2k/8/8/8/4K3 w - d6 0 1", 1},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", 1},
    {"4k3/1P4P1/8/8/8/8/1p4p1/4K3 w - - 0 1", 2},
    {"4k3/8/b7/8/8/8/8/R3K2R w KQ - 0 1", 1},
    {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 1},
    {"rn2k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", 2},
    {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", 2},
    {"4k3/8/8/8/8/5n2/8/4K2R w K - 0 1", 2},
    {"3rk3/8/8/8/1b6/8/3P4/R3K2R w KQ - 0 1", 2},
};

// One test per tree, so that the runner can spread them.
class LegalityTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(LegalityTree, FastPathAgreesWithFullGeneration) {
    std::vector<Board> positions = positionsWithin(boardFromFen(GetParam().fen), GetParam().depth);
    long legal = 0;
    for (const Board& position : positions)
        ASSERT_TRUE(agreeEverywhere(position, legal)) << GetParam().fen;
    EXPECT_GT(legal, 0);
}

// The trials without a copy (the mover's king attacked, the other king in check) against a
// copy and doMove, for every move that some piece of the side to move could make by its
// movement rules (as the SAN reader tries them, in check or not), for each promotion piece,
// and for the generated castlings; outside check, the one-line road for the moves it covers.
// The check answer handed to doMove leaves the board that doMove and checkStatus leave.
TEST_P(LegalityTree, TrialWithoutCopyAgreesWithCopy) {
    std::vector<Board> positions = positionsWithin(boardFromFen(GetParam().fen), GetParam().depth);
    for (Board& position : positions) {
        std::vector<Move> tries;
        Bitboard own = position.occupied[position.sideToMove];
        Square targets[MaxTargets];
        for (Square from = own.popFirst(); from != InvalidSquare; from = own.popFirst()) {
            const int n = pieceTargets(position, from, targets);
            for (int i = 0; i < n; ++i) {
                const bool promotes = typeOf(position.contents[from]) == Pawn &&
                                      promotesOn(position.sideToMove, targets[i]);
                if (!promotes) {
                    tries.push_back(createMove(position, from, targets[i], InvalidPiece));
                    continue;
                }
                for (PieceType promo : {Queen, Rook, Bishop, Knight})
                    tries.push_back(createMove(position, from, targets[i], promo));
            }
        }
        Move moves[MaxMoves];
        const int count = MoveGenerator(position).generateAllMoves(moves);
        tries.insert(tries.end(), moves, moves + count);
        Board asked = position;
        const bool inCheck = asked.checkStatus() == InCheck;
        for (const Move& m : tries) {
            const std::string name = std::string(GetParam().fen) + " " + squareName(m.from) + "-" +
                                     squareName(m.to) + "=" + std::to_string(m.promotion);
            const bool attacked = attackedOnCopy(position, m);
            // The full trial, which serves in check and out of it.
            ASSERT_EQ(leavesKingAttacked(position, m, true), attacked) << name;
            if (!inCheck) {
                ASSERT_EQ(leavesKingAttacked(position, m, false), attacked) << name;
            }
            Board after = position;
            doMove(after, m);
            const bool checks = after.checkStatus() == InCheck;
            ASSERT_EQ(givesCheckByTrial(position, m), checks) << name;
            ASSERT_EQ(givesCheck(position, m), checks) << name;
            Board told = position;
            doMove(told, m, checks);
            ASSERT_EQ(std::memcmp(&told, &after, sizeof(Board)), 0) << name;
        }
    }
}

// Every square, both colours, every kind: the set equals the filtered list.
TEST_P(LegalityTree, ReachingOfKindAgreesWithPiecesReaching) {
    std::vector<Board> positions = positionsWithin(boardFromFen(GetParam().fen), GetParam().depth);
    for (const Board& position : positions) {
        for (Square target = A8; target <= H1; ++target) {
            for (ColorType colour : {White, Black}) {
                Square list[MaxReaching];
                const int n = piecesReaching(position, target, colour, list);
                for (PieceType kind : {Pawn, Knight, Bishop, Rook, Queen, King}) {
                    Bitboard expected;
                    for (int i = 0; i < n; ++i)
                        if (position.contents[list[i]] == makePiece(kind, colour))
                            expected.set(list[i]);
                    ASSERT_EQ(squareNames(reachingOfKind(position, target, colour, kind)),
                              squareNames(expected))
                        << GetParam().fen << " " << squareName(target) << " kind " << int{kind};
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, LegalityTree, ::testing::ValuesIn(Trees));

// reset copies the initial position the compiler built; the copy is the position a full rebuild
// gives.
TEST(ResetFastPath, ResetAfterPlayEqualsTheInitialPositionRebuilt) {
    Board b = boardFromFen("r3k2r/8/8/8/3pPp2/8/8/R3K1R1 b Qkq e3 0 1");
    b.checkStatus();
    b.reset();
    Board rebuilt = b;
    const Board start = boardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    for (Square s = A8; s <= H1; ++s) rebuilt.contents[s] = start.contents[s];
    rebuilt.sideToMove = White;
    rebuilt.enPassantSquare[White] = rebuilt.enPassantSquare[Black] = InvalidSquare;
    rebuilt.castleStatus[White] = rebuilt.castleStatus[Black] = CanCastleBoth;
    rebuilt.cachedCheckStatus = CheckNotComputed;
    rebuilt.rebuild();
    EXPECT_EQ(std::memcmp(&b, &rebuilt, sizeof(Board)), 0);
    EXPECT_TRUE(matchesRebuild(b));
}

TEST(LegalityFastPath, CachedCheckAnswerSetAlike) {
    // The fast road asks whether the side is in check just as the generation does.
    Board fast = boardFromFen("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
    Board slow = fast;
    EXPECT_EQ(isLegal(fast, sq("e1"), sq("e2")), isLegalByGeneration(slow, sq("e1"), sq("e2")));
    EXPECT_EQ(fast.cachedCheckStatus, InCheck);
    EXPECT_EQ(slow.cachedCheckStatus, InCheck);
}

}  // namespace
