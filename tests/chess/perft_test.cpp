/*
 * Counts move sequences to fixed depths and compares the totals with known values, then walks the
 * same trees checking the board after each move. The shallow positions feed two parameterised
 * tests, one for the counts and one for the incremental updates, while the deep ones are counted
 * only in builds with NDEBUG. The walk works on copies of the board, so each branch starts from
 * the same parent. The last tests run the perft program through a shell and check its exit status
 * and its output.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "chess/board.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "chess/perft.h"
#include "chess_test_util.h"

// The count for depth d sits at counts[d - 1]. With NDEBUG one more level is read, so depth can be
// at most 4 and the entry after the deepest checked one must be filled: Castles stops at 3 but
// needs its fourth count, 4085603.
struct PerftCase {
    const char* name;
    const char* fen;
    std::array<uint64_t, 5> counts;  // depths 1..5, 0 when not checked
    int depth;                       // deepest depth checked
};

// Shown in test output instead of the raw bytes of the record.
[[maybe_unused]] static void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.fen; }

// Debug and sanitizer builds check one level less, to keep them quick.
#ifdef NDEBUG
constexpr int ExtraDepth = 1;
#else
constexpr int ExtraDepth = 0;
#endif

static const PerftCase PerftCases[] = {
    {"Initial",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     {20, 400, 8902, 197281, 4865609},
     4},
    {"Castles",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
     {48, 2039, 97862, 4085603, 0},
     3},
    {"EnPassantEndgame",
     "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
     {14, 191, 2812, 43238, 674624},
     4},
    {"Promotions",
     "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
     {6, 264, 9467, 422333, 0},
     3},
    {"Checks",
     "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
     {44, 1486, 62379, 2103487, 0},
     3},
};

// Both tests on this fixture run once for each entry of PerftCases, through the single
// instantiation further down.
class Perft : public ::testing::TestWithParam<PerftCase> {};

TEST_P(Perft, Counts) {
    const PerftCase& c = GetParam();
    Board b = boardFromFen(c.fen);
    for (int depth = 1; depth <= c.depth + ExtraDepth; ++depth)
        EXPECT_EQ(perft(b, depth), c.counts[depth - 1]) << "depth " << depth;
    EXPECT_TRUE(matchesRebuild(b));
}

// Positions that catch particular faults, with published counts at one depth each. They run
// deep, so only optimised builds run them; the positions above cover the same ground shallower.
struct DeepPerftCase {
    const char* name;
    const char* fen;
    int depth;
    uint64_t count;
};

// GoogleTest finds this overload through the argument's type, so it has to stay in the same
// namespace as the struct.
[[maybe_unused]] static void PrintTo(const DeepPerftCase& c, std::ostream* os) { *os << c.fen; }

static const DeepPerftCase DeepPerftCases[] = {
    {"IllegalEnPassantAlongRank", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888},
    {"EnPassantGivesCheck", "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 6, 1015133},
    {"EnPassantDiscoversCheck", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467},
    {"ShortCastlingGivesCheck", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072},
    {"LongCastlingGivesCheck", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711},
    {"CastlingRights", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
    {"CastlingPrevented", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476},
    {"PromoteOutOfCheck", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},
    {"DiscoveredCheck", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658},
    {"PromoteToGiveCheck", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342},
    {"UnderPromoteToGiveCheck", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
    {"SelfStalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
    {"StalemateAndMate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584},
    {"DoubleCheck", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
    {"MiddleGame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4,
     3894594},
};

class DeepPerft : public ::testing::TestWithParam<DeepPerftCase> {};

TEST_P(DeepPerft, Count) {
#ifndef NDEBUG
    // The skip returns from the test body, so the count below it is compiled but not run in such a
    // build.
    GTEST_SKIP() << "deep counts run in optimised builds";
#endif
    const DeepPerftCase& c = GetParam();
    Board b = boardFromFen(c.fen);
    EXPECT_EQ(perft(b, c.depth), c.count);
}

// The case name becomes part of the test name, so names have to be unique within the table and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Positions, DeepPerft, ::testing::ValuesIn(DeepPerftCases),
                         [](const ::testing::TestParamInfo<DeepPerftCase>& param) {
                             return std::string(param.param.name);
                         });

// After every move along every path, the incrementally kept fields equal a rebuild, every
// generated move is what createMove builds, the check cache is reset, and the trial on the
// attack bitboards sees the king attacked exactly when the full move does.
static void walk(Board& board, int depth, int& checked) {
    Move moves[MaxMoves];
    const int count = MoveGenerator(board).generateAllMoves(moves);
    for (int i = 0; i < count; ++i) {
        const Move& m = moves[i];
        ASSERT_EQ(m, createMove(board, m.from, m.to, m.promotion));
        Board next = board;
        doMove(next, m);
        // doMove has passed the turn, so the mover is board.sideToMove and the possible attacker
        // is next.sideToMove.
        const bool attacked = next.isAttacked(next.kingSquare[board.sideToMove], next.sideToMove);
        const bool inCheck = board.checkStatus() == InCheck;
        // This comes before the legality filter on purpose: moves that expose the king are the
        // ones where both answers must be true.
        ASSERT_EQ(leavesKingAttacked(board, m, inCheck), attacked)
            << squareName(m.from) << squareName(m.to);
        if (!isLegal(board, m.from, m.to)) continue;
        // The copy starts with whatever check status the parent had, so doMove has to discard it
        // or the child would answer for the wrong position.
        ASSERT_EQ(next.cachedCheckStatus, CheckNotComputed);
        ASSERT_TRUE(matchesRebuild(next))
            << squareName(m.from) << squareName(m.to) << " type " << int{m.moveType};
        ++checked;
        if (depth > 1) walk(next, depth - 1, checked);
    }
}

TEST_P(Perft, IncrementalUpdatesMatchRebuild) {
    Board b = boardFromFen(GetParam().fen);
    int checked = 0;
    walk(b, 3, checked);
    // Without this the test would pass on a position for which no move was generated at all.
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, Perft, ::testing::ValuesIn(PerftCases),
                         [](const ::testing::TestParamInfo<PerftCase>& param) {
                             return std::string(param.param.name);
                         });

// Runs the perft tool; returns its exit status and its standard output.
static int runPerft(const std::string& arguments, std::string& output) {
    // The shell splits the arguments, so a quoted FEN arrives as one and an unquoted one as
    // several. Error text is dropped, leaving only standard output to compare.
    const std::string command =
        std::string(GAMESIFT_PERFT_BINARY) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    output.clear();
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    // A program ended by a signal has no exit status and gives -1, as does a pipe that could not
    // be opened.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PerftTool, PrintsTheCountAlone) {
    std::string out;
    EXPECT_EQ(runPerft("3", out), 0);
    EXPECT_EQ(out, "8902\n");
    EXPECT_EQ(runPerft("2 '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1'", out), 0);
    EXPECT_EQ(out, "191\n");
    // The FEN is unquoted here and reaches the tool in six pieces, which must count the same as a
    // single argument.
    EXPECT_EQ(runPerft("1 R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", out), 0);
    EXPECT_EQ(out, "218\n");
    // At depth 0 the position itself is the one leaf.
    EXPECT_EQ(runPerft("0", out), 0);
    EXPECT_EQ(out, "1\n");
}

TEST(PerftTool, RefusesBadArguments) {
    std::string out;
    EXPECT_NE(runPerft("", out), 0);
    EXPECT_NE(runPerft("x", out), 0);
    EXPECT_NE(runPerft("-1", out), 0);
    // The text has the shape of a FEN, but a board without any piece must be refused as well.
    EXPECT_NE(runPerft("2 '8/8/8/8/8/8/8/8 w - - 0 1'", out), 0);
    EXPECT_NE(runPerft("2 'not a fen'", out), 0);
    EXPECT_EQ(out, "");
}
