/*
 * Checks the board geometry tables and the line lookups built on them. Squares count from a8 = 0
 * along each rank to h1 = 63, so +8 goes one rank down the board and +1 one file towards h. The
 * early tests pin table entries, the order of their lists and the numbering of rotated squares.
 * The last test compares lineBlockers and sliderAttackers with a square-by-square walk over random
 * occupancies, a walk that uses none of the rotated boards.
 */
#include <gtest/gtest.h>

#include <random>

#include "chess/geometry.h"
#include "chess/rotation.h"
#include "chess/slider_attacks.h"
#include "chess/square_lists.h"
#include "chess_test_util.h"

TEST(Geometry, ShortRangeTables) {
    EXPECT_EQ(squareNames(KnightAttacks[sq("a8")]), (std::vector<std::string>{"c7", "b6"}));
    EXPECT_EQ(squareNames(KingAttacks[sq("h1")]), (std::vector<std::string>{"g2", "h2", "g1"}));
    for (int i = 0; i < 8; ++i) EXPECT_NE(KnightTargets[sq("e4")][i], EndOfList);
    // What a pawn attacks, and where the pawns that attack a square stand.
    EXPECT_EQ(squareNames(PawnAttacks[White][sq("e4")]), (std::vector<std::string>{"d5", "f5"}));
    EXPECT_EQ(squareNames(PawnAttacks[Black][sq("a5")]), (std::vector<std::string>{"b4"}));
    EXPECT_EQ(squareNames(PawnAttackers[White][sq("e4")]), (std::vector<std::string>{"d3", "f3"}));
    EXPECT_EQ(squareNames(PawnAttackers[Black][sq("a4")]), (std::vector<std::string>{"b5"}));
    // A black pawn attacking a8 would have to stand above rank 8, so the set is empty.
    EXPECT_TRUE(PawnAttackers[Black][sq("a8")].isEmpty());
    EXPECT_EQ(StepAttackers[Black][Pawn][sq("a4")], PawnAttackers[Black][sq("a4")]);
    EXPECT_EQ(StepAttackers[White][Knight][sq("a8")], KnightAttacks[sq("a8")]);
    // Queens reach squares by sliding, so the step table holds nothing for them.
    EXPECT_TRUE(StepAttackers[White][Queen][sq("a8")].isEmpty());
    // a8 is a corner: its A1H8 line is that single square, while its A8H1 line is a full diagonal.
    EXPECT_EQ(squareNames(lineMask(sq("a8"), Line::A1H8)), (std::vector<std::string>{"a8"}));
    EXPECT_EQ(lineMask(sq("a8"), Line::A8H1).count(), 8);
    EXPECT_TRUE(lineMask(sq("a8"), Line::A8H1).isSet(sq("h1")));
    EXPECT_EQ(FileMask[7].count(), 8);
    EXPECT_TRUE(FileMask[7].isSet(sq("h1")));
    // Rank masks count from rank 1 although square numbers start at rank 8, so e4 belongs to index
    // 3.
    EXPECT_TRUE(RankMask[0].isSet(sq("a1")));
    EXPECT_TRUE(RankMask[7].isSet(sq("h8")));
    EXPECT_EQ(lineMask(sq("e4"), Line::Rank), RankMask[3]);
    EXPECT_EQ(lineMask(sq("e4"), Line::File), FileMask[4]);
}

// The order of the lists matters as well as their content, because the move order expected in the
// generation tests follows it: from b1 (57) the offset -15 gives c3 before -17 gives a3.
TEST(Geometry, TargetOrder) {
    // Knight offsets -15, +15, -17, +17, -6, +6, +10, -10; king -7, -9, +9, +7, -8, +8, +1, -1.
    const uint8_t knight[8] = {21, 51, 19, 53, 30, 42, 46, 26};
    const uint8_t king[8] = {29, 27, 45, 43, 28, 44, 37, 35};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(KnightTargets[sq("e4")][i], knight[i]);
        EXPECT_EQ(KingTargets[sq("e4")][i], king[i]);
    }
    const SquareSlot& ray = StraightRays[sq("a1")][0];  // towards rank 8
    EXPECT_EQ(ray[0], sq("a2"));
    EXPECT_EQ(ray[6], sq("a8"));
    // A ray has at most seven squares, so the terminator still fits in the eighth slot.
    EXPECT_EQ(ray[7], EndOfList);
    // 63 - 7 = 56 is a1, a valid number at the other side of the board, so a range check alone
    // would not end this ray.
    EXPECT_EQ(DiagonalRays[sq("h1")][0][0], EndOfList);  // -7 leaves over the h-file
}

TEST(Geometry, Direction) {
    struct Case {
        const char* a;
        const char* b;
        int d;
    };
    // The entry is the single step, not the difference: h8 to a8 differs by -7 but lies on a rank,
    // giving -1, and a8 to h1 is 63 = 7 * 9, giving 9. h7 and a6 have neighbouring numbers, 15 and
    // 16, yet share no line.
    const Case cases[] = {{"a8", "h1", 9}, {"h1", "a8", -9}, {"a1", "h8", -7}, {"h8", "a8", -1},
                          {"a8", "a1", 8}, {"a1", "b3", 0},  {"e4", "e4", 0},  {"h7", "a6", 0}};
    for (const Case& c : cases) EXPECT_EQ(Direction[sq(c.a)][sq(c.b)], c.d) << c.a << c.b;
}

// The line of two squares is the line of the step between them, and None where there is no
// step; along None there are no squares. The shared line split by slider is that same line.
TEST(Geometry, LineBetweenIsTheLineOfTheStep) {
    for (Square a = A8; a <= H1; ++a) {
        EXPECT_TRUE(lineMask(a, Line::None).isEmpty()) << a;
        for (Square b = A8; b <= H1; ++b) {
            const int d = Direction[a][b];
            const Line line = LineBetween[a][b];
            // lineOf is asked only about real steps; a step of 0 covers both equal squares and
            // squares on no common line.
            ASSERT_EQ(line, d == 0 ? Line::None : lineOf(d)) << a << " " << b;
            if (d != 0) {
                EXPECT_TRUE(lineMask(a, line).isSet(b)) << a << " " << b;
            }
            const SharedLine& shared = SharedLines[a][b];
            // At most one of the two masks is filled. For a1 and a8 rookLine is the whole a-file
            // and bishopLine is empty; for a pair without a line both are empty, since lineMask
            // along None is empty.
            const bool straight = line != Line::None && isStraight(line);
            EXPECT_EQ(shared.rookLine, straight ? lineMask(a, line) : Bitboard{}) << a << " " << b;
            EXPECT_EQ(shared.bishopLine, straight ? Bitboard{} : lineMask(a, line))
                << a << " " << b;
        }
    }
}

TEST(Geometry, RotationsAreBijections) {
    bool seen90[64] = {}, seenA[64] = {}, seenB[64] = {};
    for (int s = 0; s < 64; ++s) {
        // Marking 64 results and finding all 64 marks set below proves that no two squares share a
        // rotated position.
        seen90[Rotate90[s]] = seenA[RotateA1H8[s]] = seenB[RotateA8H1[s]] = true;
        EXPECT_EQ(Unrotate90[Rotate90[s]], s);
        // The diagonal inverses are indexed by row and column of the rotated position, hence the
        // split into / 8 and % 8.
        EXPECT_EQ(UnrotateA1H8[RotateA1H8[s] / 8][RotateA1H8[s] % 8], s);
        EXPECT_EQ(UnrotateA8H1[RotateA8H1[s] / 8][RotateA8H1[s] % 8], s);
    }
    for (int i = 0; i < 64; ++i) EXPECT_TRUE(seen90[i] && seenA[i] && seenB[i]);
    // The first rotated row is the h-file from h8 (7) down to h1 (63).
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Unrotate90[i], 8 * i + 7);
}

TEST(Geometry, BlockerPatterns) {
    for (int m = 0; m < 8; ++m) EXPECT_EQ(PatternIndex[0][m], 0);
    // Seen from position 0 of a full line, only the neighbour at position 1 is a nearest blocker,
    // so the pattern has just that bit.
    const int u = PatternIndex[255][0];
    EXPECT_EQ(PatternBlockers[u], 1 << 1);
    // The highest index in use must be the last pattern, so the table has no unused tail.
    int maxIndex = 0;
    for (int o = 0; o < 256; ++o)
        for (int m = 0; m < 8; ++m) maxIndex = std::max(maxIndex, int{PatternIndex[o][m]});
    EXPECT_EQ(maxIndex + 1, PatternCount);
    // The first 2, 4, 7, ... 36 patterns fit in 1, 2, ... 8 positions.
    const int fits[8] = {2, 4, 7, 11, 16, 22, 29, 36};
    // The equality works both ways: for length 3 the first seven patterns have no bit at position
    // 3 or above, and each later one has such a bit.
    for (int len = 1; len <= 8; ++len)
        for (int p = 0; p < PatternCount; ++p)
            EXPECT_EQ((PatternBlockers[p] >> len) == 0, p < fits[len - 1]) << p << " " << len;
}

TEST(Geometry, DiagonalLookupExamples) {
    Board b = boardFromFen("K7/8/8/8/8/8/8/7k w - - 0 1");  // pieces on a8 and h1 only
    EXPECT_EQ(squareNames(lineBlockers(sq("d5"), Line::A8H1, b.occupancy)),
              (std::vector<std::string>{"a8", "h1"}));
    // The pawn on b7 now hides the king on a8, as only the nearest piece on each side counts.
    b = boardFromFen("K7/1p6/8/8/8/8/8/7k w - - 0 1");
    EXPECT_EQ(squareNames(lineBlockers(sq("d5"), Line::A8H1, b.occupancy)),
              (std::vector<std::string>{"b7", "h1"}));
}

// The nearest occupied square from s along a step, walking the board.
static Bitboard walkBlocker(uint64_t occupancy, Square s, int step) {
    Bitboard result;
    // The walk starts one step away, so a piece on s itself has no influence.
    for (Square cur = stepSquare(s, step, 1); cur != InvalidSquare; cur = stepSquare(cur, step, 1))
        if ((occupancy >> cur) & 1) {
            result.set(cur);
            break;
        }
    return result;
}

static Bitboard rotate(uint64_t occupancy, const std::array<int, 64>& map) {
    Bitboard r;
    // Moves each occupied bit to its place in the rotated numbering; with Rotate90 the bit of h8
    // goes from 7 to 0.
    for (int s = 0; s < 64; ++s)
        if ((occupancy >> s) & 1) r.set(static_cast<Square>(map[s]));
    return r;
}

TEST(Geometry, LineLookupsAgreeWithRayWalk) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937_64 random(20261220);
    for (int round = 0; round < 3000; ++round) {
        // Vary the density so that both crowded and nearly empty lines occur.
        uint64_t occupancy = random();
        // Each extra AND halves the expected number of pieces, from about 32 down to about 4.
        for (int k = round % 4; k > 0; --k) occupancy &= random();
        // The four boards must describe the same position, each in the numbering its line lookup
        // reads.
        const Occupancy occ{Bitboard::fromValue(occupancy), rotate(occupancy, Rotate90),
                            rotate(occupancy, RotateA1H8), rotate(occupancy, RotateA8H1)};
        struct Way {
            Line line;
            int step;
        };
        for (const Way way :
             {Way{Line::Rank, 1}, Way{Line::File, 8}, Way{Line::A1H8, 7}, Way{Line::A8H1, 9}}) {
            EXPECT_EQ(lineOf(way.step), way.line);
            EXPECT_EQ(lineOf(-way.step), way.line);
            for (Square s = A8; s <= H1; ++s) {
                const Bitboard walked =
                    walkBlocker(occupancy, s, -way.step) | walkBlocker(occupancy, s, way.step);
                ASSERT_EQ(lineBlockers(s, way.line, occ), walked)
                    << s << " " << way.step << " " << occupancy;
                // Only sliders on the line that are nearest to the square see it.
                const Bitboard sliders = Bitboard::fromValue(random());
                ASSERT_EQ(sliderAttackers(s, way.line, sliders, occ), walked & sliders)
                    << s << " " << way.step << " " << occupancy;
            }
        }
    }
}
