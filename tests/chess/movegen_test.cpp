/*
 * Checks move generation, evasions, target lists and the reverse question of which pieces can
 * reach a square. Most tests turn moves into text such as "e2e4" or "a7a8q" and compare whole
 * lists, so the order of generation is tested too. Outside check the generator may list moves that
 * expose the king, and isLegal decides on those; in check the evasion list is expected to leave
 * them out. The last test compares piecesReaching with a plain walk over many positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"
#include "chess/square_lists.h"
#include "chess_test_util.h"
#include "successors.h"

static std::string moveText(const Move& m) {
    std::string s = squareName(m.from) + squareName(m.to);
    // Adding 32 makes the piece letter lower case, so a queen promotion ends in "q".
    if (m.promotion != InvalidPiece) s += static_cast<char>(pieceLetter(m.promotion) + 32);
    return s;
}

// Keeps the generator's order, because several tests compare the complete sequence.
static std::vector<std::string> allMoves(Board& b) {
    Move moves[MaxMoves];
    const int n = MoveGenerator(b).generateAllMoves(moves);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(moveText(moves[i]));
    return out;
}

// Each test that uses this first asserts that the side to move is in check.
static std::vector<std::string> evasions(Board& b) {
    Move moves[MaxMoves];
    const int n = MoveGenerator(b).generateEvasions(moves);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(moveText(moves[i]));
    return out;
}

static bool contains(const std::vector<std::string>& list, const char* move) {
    return std::find(list.begin(), list.end(), move) != list.end();
}

static void play(Board& b, const char* from, const char* to) {
    // The move is built from the board as it stands before doMove changes it. No promotion piece
    // can be given, so this helper suits ordinary moves only.
    doMove(b, createMove(b, sq(from), sq(to), InvalidPiece));
}

// Pieces come in ascending square number. White's pawns (48 to 55) therefore precede the knights
// on b1 and g1 (57 and 62), while Black's knights on b8 and g8 (1 and 6) precede the pawns. Within
// a piece the order of the target table decides.
TEST(MoveGeneration, InitialOrder) {
    Board b;
    const std::vector<std::string> expected = {
        "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
        "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1c3", "b1a3", "g1h3", "g1f3"};
    EXPECT_EQ(allMoves(b), expected);
    play(b, "e2", "e4");
    const std::vector<std::string> black = allMoves(b);
    // The size is asserted first because the next line reads six elements.
    ASSERT_EQ(black.size(), 20u);
    const std::vector<std::string> first(black.begin(), black.begin() + 6);
    EXPECT_EQ(first, (std::vector<std::string>{"b8a6", "b8c6", "g8f6", "g8h6", "a7a6", "a7a5"}));
}

TEST(MoveGeneration, GeneratedMovesMatchCreateMove) {
    // White is in check here: the bishop on b6 sees g1 through the empty squares c5, d4, e3 and
    // f2. The moves compared are therefore answers to a check.
    Board b = boardFromFen("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1");
    Move moves[MaxMoves];
    const int n = MoveGenerator(b).generateAllMoves(moves);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(moves[i], createMove(b, moves[i].from, moves[i].to, moves[i].promotion))
            << moveText(moves[i]);
}

TEST(MoveGeneration, FoolsMateHasNoEvasion) {
    Board b;
    play(b, "f2", "f3");
    play(b, "e7", "e5");
    play(b, "g2", "g4");
    play(b, "d8", "h4");
    // With the f-pawn gone from f2 and the g-pawn on g4, the queen on h4 sees e1 through g3 and
    // f2.
    ASSERT_EQ(b.checkStatus(), InCheck);
    EXPECT_TRUE(evasions(b).empty());
    EXPECT_TRUE(allMoves(b).empty());
}

TEST(MoveGeneration, CastlingNeedsEmptyUnattackedSquares) {
    struct Case {
        const char* fen;
        bool kingSide, queenSide;
    };
    // The king crosses d1 and c1 on the queen side but never b1. An attack on b1 alone therefore
    // does no harm, whereas a piece on b1 blocks the rook's path.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
        {"4k3/8/8/8/8/7b/8/4K2R w K - 0 1", false, false},  // f1 attacked
        {"4k3/8/8/8/8/8/8/4K1NR w K - 0 1", false, false},  // g1 occupied
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", false, true},  // only b1 attacked
        {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", false, false},  // d1 attacked
        {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", false, false},  // b1 occupied
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", true, true},
    };
    for (const Case& c : cases) {
        Board b = boardFromFen(c.fen);
        const std::vector<std::string> moves = allMoves(b);
        const bool white = b.sideToMove == White;
        EXPECT_EQ(contains(moves, white ? "e1g1" : "e8g8"), c.kingSide) << c.fen;
        EXPECT_EQ(contains(moves, white ? "e1c1" : "e8c8"), c.queenSide) << c.fen;
    }
}

TEST(MoveGeneration, CastlingFollowsCastleStatus) {
    struct Case {
        CastleStatus status;
        bool kingSide, queenSide;
    };
    const Case cases[] = {{CanCastleBoth, true, true},   {CanCastleKSide, true, false},
                          {CanCastleQSide, false, true}, {CastledKSide, false, false},
                          {CastledQSide, false, false},  {CantCastle, false, false}};
    for (const Case& c : cases) {
        Board b = boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
        // King and rooks stay at home in each case, so only the status can make the difference,
        // even where it says that White has already castled.
        b.castleStatus[White] = c.status;
        // The status was written directly instead of through doMove, so the board is rebuilt
        // before it is used.
        b.rebuild();
        const std::vector<std::string> moves = allMoves(b);
        EXPECT_EQ(moves.front() == "e1g1", c.kingSide) << c.status;  // castling comes first
        EXPECT_EQ(contains(moves, "e1g1"), c.kingSide) << c.status;
        EXPECT_EQ(contains(moves, "e1c1"), c.queenSide) << c.status;
    }
}

TEST(MoveGeneration, PromotionsExpandInOrder) {
    Board b = boardFromFen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    Move moves[MaxMoves];
    const int n = MoveGenerator(b).generateAllMoves(moves);
    std::vector<std::string> pawn;
    for (int i = 0; i < n; ++i)
        if (moves[i].from == sq("a7")) {
            // The advance to a8 comes before the capture on b8, each expanded to queen, rook,
            // bishop, knight.
            pawn.push_back(moveText(moves[i]));
            EXPECT_EQ(moves[i].moveType, Promotion);
            // A capturing promotion keeps the move type Promotion; only capturedPiece tells the
            // two apart, and it holds the piece type without its colour.
            EXPECT_EQ(moves[i].capturedPiece, moves[i].to == sq("b8") ? Rook : Empty);
        }
    EXPECT_EQ(pawn, (std::vector<std::string>{"a7a8q", "a7a8r", "a7a8b", "a7a8n", "a7b8q", "a7b8r",
                                              "a7b8b", "a7b8n"}));
}

TEST(MoveGeneration, EnPassantOnlyRightAfterTheAdvance) {
    Board b = boardFromFen("4k3/3p3p/8/4P3/8/8/7P/4K3 b - - 0 1");
    play(b, "d7", "d5");
    Square targets[MaxTargets];
    const int n = pieceTargets(b, sq("e5"), targets);
    // The advance to e6 is listed before the en passant capture on d6.
    EXPECT_EQ(squareNames(targets, n), (std::vector<std::string>{"e6", "d6"}));
    Move moves[MaxMoves];
    const int count = MoveGenerator(b).generateAllMoves(moves);
    const Move* ep = std::find_if(
        moves, moves + count, [](const Move& m) { return m.from == sq("e5") && m.to == sq("d6"); });
    // Guards the reads through ep below, since find_if returns the end when nothing matches.
    ASSERT_NE(ep, moves + count);
    EXPECT_EQ(ep->moveType, EnPassant);
    EXPECT_EQ(ep->capturedPiece, Pawn);
    // One quiet move by each side gives White the turn again with the pawns on d5 and e5 unmoved,
    // so the lost right is the only reason for the move to disappear.
    play(b, "h2", "h3");
    play(b, "h7", "h6");
    EXPECT_FALSE(contains(allMoves(b), "e5d6"));
}

TEST(MoveGeneration, KingKeepsAwayFromTheOtherKing) {
    Board b = boardFromFen("8/8/8/3k4/8/3K4/8/8 w - - 0 1");
    Square targets[MaxTargets];
    const int n = pieceTargets(b, sq("d3"), targets);
    // From d3 (43) the offsets +9, +7, +8, +1 and -1 remain. The other three lead to e4, c4 and
    // d4, which the king on d5 attacks.
    EXPECT_EQ(squareNames(targets, n), (std::vector<std::string>{"e2", "c2", "d2", "e3", "c3"}));
}

TEST(MoveGeneration, PinnedRookMovesSidewaysOnlyOutsideCheck) {
    Board quiet = boardFromFen("4r1k1/8/8/8/4R3/8/8/4K3 w - - 0 1");
    const std::vector<std::string> moves = allMoves(quiet);
    EXPECT_TRUE(contains(moves, "e4a4"));
    EXPECT_TRUE(contains(moves, "e4h4"));
    // The rook on e4 shields e1 from the rook on e8. The generator still lists its sideways moves,
    // so a caller that needs legal moves has to ask isLegal.
    EXPECT_EQ(isLegal(quiet, sq("e4"), sq("a4")), 0);

    // Now a bishop checks from b4: the pinned rook may neither take it nor block.
    Board check = boardFromFen("4r1k1/8/8/8/1b2R3/8/8/4K3 w - - 0 1");
    ASSERT_EQ(check.checkStatus(), InCheck);
    // The rook could otherwise reach b4 over the empty squares d4 and c4, so only the pin keeps
    // that capture out.
    for (const std::string& m : evasions(check)) EXPECT_NE(m.substr(0, 2), "e4") << m;
}

TEST(MoveGeneration, Evasions) {
    struct Case {
        const char* fen;
        std::vector<std::string> expected;
    };
    // In the first case the knight on f3 and the rook on a1 both give check, so taking the knight
    // with the rook on f6 is no answer. In the second, e1 lies behind the king on the checking
    // rank and must count as attacked although the king now shields it. The last case expects the
    // knight before the bishop, unlike promotions outside check.
    const Case cases[] = {
        // Double check: king moves only.
        {"4k3/8/5R2/8/8/5n2/8/r3K3 w - - 0 1", {"e1f2", "e1e2"}},
        // A rook checking along the rank: the king may not step away along it.
        {"4k3/8/8/8/8/8/8/r2K4 w - - 0 1", {"d1e2", "d1c2", "d1d2"}},
        // Captures (promotions Q, R, N, B), then interpositions, then king moves.
        {"r6K/1P6/8/8/8/8/8/4k3 w - - 0 1",
         {"b7a8q", "b7a8r", "b7a8n", "b7a8b", "b7b8q", "b7b8r", "b7b8n", "b7b8b", "h8g7", "h8h7"}},
    };
    for (const Case& c : cases) {
        Board b = boardFromFen(c.fen);
        ASSERT_EQ(b.checkStatus(), InCheck) << c.fen;
        EXPECT_EQ(evasions(b), c.expected) << c.fen;
        // In check the general generator must give exactly the evasions, in the same order.
        EXPECT_EQ(allMoves(b), c.expected) << c.fen;
    }
}

TEST(MoveGeneration, EnPassantAnswersAPawnCheck) {
    Board b = boardFromFen("4k3/3p4/8/4P3/4K3/8/8/8 b - - 0 1");
    play(b, "d7", "d5");
    ASSERT_EQ(b.checkStatus(), InCheck);
    const std::vector<std::string> moves = evasions(b);
    // The pawn on d5 gives the check, but the capture lands on d6. A test that accepts only
    // captures on the checker's square or interpositions would miss this answer.
    EXPECT_TRUE(contains(moves, "e5d6"));
    EXPECT_TRUE(contains(moves, "e4d5"));
    EXPECT_EQ(isLegal(b, sq("e5"), sq("d6")), 1);

    // Not when the capturing pawn is pinned on its file.
    Board pinned = boardFromFen("k7/3pr3/8/4P3/4K3/8/8/8 b - - 0 1");
    play(pinned, "d7", "d5");
    ASSERT_EQ(pinned.checkStatus(), InCheck);
    // Taking on d6 would remove the checking pawn but open the e-file from the rook on e7 to the
    // king on e4.
    EXPECT_FALSE(contains(evasions(pinned), "e5d6"));
    EXPECT_EQ(isLegal(pinned, sq("e5"), sq("d6")), 0);
}

// Squares are listed from the first argument towards the second, without either end. The count is
// 0 both for neighbours such as e1 and e2 and for pairs on no common line such as e1 and g2.
TEST(MoveGeneration, SquaresBetween) {
    Square out[MaxBetween];
    int n = squaresBetween(sq("a1"), sq("a8"), out);
    EXPECT_EQ(squareNames(out, n), (std::vector<std::string>{"a2", "a3", "a4", "a5", "a6", "a7"}));
    EXPECT_EQ(squaresBetween(sq("e1"), sq("g2"), out), 0);
    EXPECT_EQ(squaresBetween(sq("e1"), sq("e2"), out), 0);
    n = squaresBetween(sq("h8"), sq("e5"), out);
    EXPECT_EQ(squareNames(out, n), (std::vector<std::string>{"g7", "f6"}));
}

TEST(MoveGeneration, PiecesReaching) {
    const Board b;
    Square out[MaxReaching];
    // An empty square is reached by pawn advances, here the double step from e2.
    int n = piecesReaching(b, sq("e4"), White, out);
    EXPECT_EQ(squareNames(out, n), (std::vector<std::string>{"e2"}));
    n = piecesReaching(b, sq("e3"), White, out);
    EXPECT_EQ(squareNames(out, n), (std::vector<std::string>{"e2"}));
    n = piecesReaching(b, sq("f3"), White, out);
    EXPECT_EQ(squareNames(out, n), (std::vector<std::string>{"f2", "g1"}));
    n = piecesReaching(b, sq("c6"), Black, out);
    EXPECT_EQ(squareNames(out, n), (std::vector<std::string>{"c7", "b8"}));

    // Captures by pawns, sliders along each ray pair, a king next door.
    const Board c = boardFromFen("4k3/8/8/3p4/2P1P3/8/1B4K1/3R4 w - - 0 1");
    // d5 is occupied, so the pawns on e4 and c4 count as capturers, and the rook sees it up the
    // open d-file.
    n = piecesReaching(c, sq("d5"), White, out);
    EXPECT_EQ(squareNames(out, n), (std::vector<std::string>{"e4", "c4", "d1"}));
    // d4 is empty, so pawns could only advance to it and those on c4 and e4 do not count.
    n = piecesReaching(c, sq("d4"), White, out);
    EXPECT_EQ(squareNames(out, n), (std::vector<std::string>{"d1", "b2"}));
    n = piecesReaching(c, sq("f2"), White, out);
    EXPECT_EQ(squareNames(out, n), (std::vector<std::string>{"g2"}));
}

TEST(MoveGeneration, TwoHundredEighteenMoves) {
    Board b = boardFromFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    Move moves[MaxMoves];
    const int n = MoveGenerator(b).generateAllMoves(moves);
    ASSERT_LE(n, MaxMoves);
    int legal = 0;
    // isLegal returns 1 or 0, so the sum counts the legal moves among those generated.
    for (int i = 0; i < n; ++i) legal += isLegal(b, moves[i].from, moves[i].to);
    EXPECT_EQ(legal, 218);
}

// piecesReaching the plain way: walk the target slots and the rays square by square.
static int walkedPiecesReaching(const Board& b, Square s, ColorType colour, Square* out) {
    // Results are appended in the order piecesReaching is expected to use: pawns, knights, king,
    // then sliders. En passant is not considered, as an empty square is checked for pawn advances
    // only.
    int n = 0;
    const Piece pawn = makePiece(Pawn, colour);
    // Square numbers are worked with as integers here, so that a step may leave the board.
    auto holds = [&](int t, Piece p) { return t >= 0 && t <= 63 && b.contents[t] == p; };
    auto add = [&](int t) { out[n++] = static_cast<Square>(t); };
    if (b.contents[s] == NoPiece) {
        // White pawns move towards lower numbers, so the pawn that could step onto s stands at s +
        // 8; for Black it is s - 8.
        const int behind = colour == White ? s + 8 : s - 8;
        if (holds(behind, pawn)) add(behind);
        const int twoBehind = colour == White ? s + 16 : s - 16;
        // Rank 3, counted from 0 on the pawn's own side, is where a double step ends. For White
        // and e4 (36), e3 (44) must be empty and e2 (52) must hold the pawn. Testing the rank
        // first also keeps the read of contents[behind] on the board.
        if (relativeRank(colour, s) == 3 && b.contents[behind] == NoPiece && holds(twoBehind, pawn))
            add(twoBehind);
    } else if (relativeRank(colour, s) != 0) {
        const int first = colour == White ? 9 : -9, second = colour == White ? 7 : -7;
        // Without the file tests a step could wrap round the edge: for White on h5, 31 + 9 = 40 is
        // a3.
        const bool firstOk = colour == White ? fileOf(s) != 7 : fileOf(s) != 0;
        const bool secondOk = colour == White ? fileOf(s) != 0 : fileOf(s) != 7;
        if (firstOk && holds(s + first, pawn)) add(s + first);
        if (secondOk && holds(s + second, pawn)) add(s + second);
    }
    // A full list of eight targets has no terminator, so the index bound is needed as well.
    for (int i = 0; i < 8 && KnightTargets[s][i] != EndOfList; ++i)
        if (b.contents[KnightTargets[s][i]] == makePiece(Knight, colour))
            out[n++] = KnightTargets[s][i];
    for (int i = 0; i < 8 && KingTargets[s][i] != EndOfList; ++i)
        if (b.contents[KingTargets[s][i]] == makePiece(King, colour)) out[n++] = KingTargets[s][i];
    for (int j = 0; j < 4; ++j) {
        // For each j the diagonal ray is walked before the straight one. This interleaving is part
        // of the expected order.
        for (const auto& [ray, mover] :
             {std::pair{&DiagonalRays[s][j], Bishop}, std::pair{&StraightRays[s][j], Rook}}) {
            for (int i = 0; i < 8 && (*ray)[i] != EndOfList; ++i) {
                const Piece p = b.contents[(*ray)[i]];
                if (p == NoPiece) continue;
                if (p == makePiece(mover, colour) || p == makePiece(Queen, colour))
                    out[n++] = (*ray)[i];
                // The first piece met ends the ray whether or not it counts, because it hides
                // everything behind it.
                break;
            }
        }
    }
    return n;
}

TEST(MoveGeneration, PiecesReachingAgreesWithRayWalk) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        for (const Board& b : positionsWithin(boardFromFen(fen), 2))
            for (Square s = A8; s <= H1; ++s)
                for (ColorType colour : {Black, White}) {
                    Square fast[MaxReaching], walked[MaxReaching];
                    const int n = piecesReaching(b, s, colour, fast);
                    const int m = walkedPiecesReaching(b, s, colour, walked);
                    // The lists are compared as sequences, so a difference in order fails just
                    // like a missing piece.
                    ASSERT_EQ(squareNames(fast, n), squareNames(walked, m))
                        << squareName(s) << int{colour};
                }
    }
}
