/*
 * Pins down the basic chess values: square numbers, piece codes, 64-bit square sets, packed moves
 * and the way createMove sorts a move into a type. Each test stands alone and shares no state. The
 * set and move tests lean on the numbering checked first, since square n is bit n of a set and the
 * number stored in a move.
 */
#include <gtest/gtest.h>

#include "chess/bitboard.h"
#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/move.h"
#include "chess/pawn_rules.h"
#include "chess/types.h"
#include "chess_test_util.h"

// The numbering (a8 = 0 ... h1 = 63) and the one file and rank scheme, both counted from 0.
TEST(Primitives, SquareNumberingAndCoordinates) {
    // With both coordinates counted from 0, number = (7 - rank) * 8 + file: e4 has file 4 and rank
    // 3, so 4 * 8 + 4 = 36.
    struct Case {
        const char* name;
        int number, file, rank;
    };
    const Case cases[] = {{"a8", 0, 0, 7},  {"h8", 7, 7, 7},  {"a1", 56, 0, 0},
                          {"h1", 63, 7, 0}, {"e4", 36, 4, 3}, {"b7", 9, 1, 6}};
    for (const Case& c : cases) {
        const Square s = sq(c.name);
        EXPECT_EQ(int{s}, c.number) << c.name;
        EXPECT_EQ(fileOf(s), c.file) << c.name;
        EXPECT_EQ(rankOf(s), c.rank) << c.name;
        EXPECT_EQ(squareAt(c.file, c.rank), s) << c.name;
    }
    // The round trip covers all 64 squares; the loop ends because stepping past H1 gives a value
    // above it.
    for (Square s = A8; s <= H1; ++s) EXPECT_EQ(squareAt(fileOf(s), rankOf(s)), s);
    // White's pawns move towards lower numbers, e2 = 52 to e3 = 44, and Black's towards higher
    // ones, e7 = 12 to e6 = 20.
    EXPECT_EQ(pawnStep(White, sq("e2")), sq("e3"));
    EXPECT_EQ(pawnStep(Black, sq("e7")), sq("e6"));
    EXPECT_EQ(pawnStepBack(White, sq("e3")), sq("e2"));
    EXPECT_EQ(pawnStepBack(Black, sq("e6")), sq("e7"));
}

TEST(Primitives, RanksAndSquaresAsASideSeesThem) {
    // For Black the rank is counted from the other edge, 7 - rank: e7 has rank 6 and gives 1, e5
    // has rank 4 and gives 3.
    EXPECT_EQ(relativeRank(White, sq("a8")), LastRank);
    EXPECT_EQ(relativeRank(Black, sq("a8")), 0);
    EXPECT_EQ(relativeRank(White, sq("e2")), PawnStartRank);
    EXPECT_EQ(relativeRank(Black, sq("e7")), PawnStartRank);
    EXPECT_EQ(relativeRank(Black, sq("e5")), DoubleAdvanceRank);
    // The mirror swaps ranks and keeps the file, so E1 = 60 becomes E8 = 4.
    EXPECT_EQ(relativeSquare(Black, E1), E8);
    EXPECT_EQ(relativeSquare(Black, A2), A7);
    EXPECT_EQ(relativeSquare(White, A2), A2);
    EXPECT_EQ(oppositeColor(White), Black);
    EXPECT_EQ(oppositeColor(Black), White);
}

TEST(Primitives, PieceCodes) {
    // Empty drops the colour, so one comparison with NoPiece is enough to find an empty square.
    EXPECT_EQ(makePiece(Empty, White), NoPiece);
    EXPECT_EQ(makePiece(Empty, Black), NoPiece);
    // A white piece is its type plus 8, a black one the bare type: Pawn is 1, so 8 + 1 = 9, and a
    // black King stays 6.
    EXPECT_EQ(makePiece(Pawn, White), 9);
    EXPECT_EQ(makePiece(Pawn, White), WhitePawn);
    EXPECT_EQ(makePiece(King, Black), 6);
    EXPECT_EQ(makePiece(King, Black), BlackKing);
    // Starts at Pawn because an Empty piece cannot give its colour back.
    for (int t = Pawn; t <= King; ++t)
        for (int c = 0; c < 2; ++c) {
            const Piece p = makePiece(static_cast<PieceType>(t), static_cast<ColorType>(c));
            EXPECT_EQ(typeOf(p), t);
            EXPECT_EQ(colorOf(p), c);
        }
    EXPECT_EQ(pieceFromLetter('N'), Knight);
    // '?' is accepted as Empty, while a lower-case letter is refused. The letters do not
    // round-trip here: InvalidPiece prints as '?', which reads back as Empty.
    EXPECT_EQ(pieceFromLetter('?'), Empty);
    EXPECT_EQ(pieceFromLetter('n'), InvalidPiece);
    EXPECT_EQ(pieceFromLetter('\0'), InvalidPiece);
    EXPECT_EQ(pieceLetter(Queen), 'Q');
    EXPECT_EQ(pieceLetter(InvalidPiece), '?');
}

TEST(Primitives, FirstSquare) {
    struct Case {
        std::initializer_list<int> squares;
        Square first;
    };
    // 31 and 32 lie on either side of the border between the lo and hi words; {5, 40} has a square
    // in both, and the one in lo must win.
    const Case cases[] = {{{}, InvalidSquare}, {{0}, A8},  {{31}, H5},
                          {{32}, A4},          {{63}, H1}, {{5, 40}, F8}};
    for (const Case& c : cases) {
        Bitboard b;
        for (int s : c.squares) b.set(static_cast<Square>(s));
        EXPECT_EQ(b.firstSquare(), c.first);
    }
}

// Taking the highest square repeatedly walks the set downwards.
TEST(Primitives, PopLastWalksDownwards) {
    Bitboard b = setOf({"a8", "e4", "h1", "d5"});
    std::vector<std::string> walked;
    // popLast both returns and removes the square, so it is called once per step; an empty set
    // gives InvalidSquare, which ends the loop. The numbers met are 63, 36, 27, 0.
    for (Square s = b.popLast(); s != InvalidSquare; s = b.popLast())
        walked.push_back(squareName(s));
    EXPECT_EQ(walked, (std::vector<std::string>{"h1", "e4", "d5", "a8"}));
    EXPECT_TRUE(b.isEmpty());
}

// The lowest square equals a plain scan for every 16-bit pattern in each quarter of the set.
TEST(Primitives, FirstSquareIsTheLowestSetSquare) {
    auto scan = [](uint64_t v) -> Square {
        for (Square s = A8; s <= H1; ++s)
            if ((v >> s) & 1) return s;
        return InvalidSquare;
    };
    // Starts at 1 because the empty set is covered by the FirstSquare test.
    for (uint64_t v = 1; v < 65536; ++v)
        for (int shift : {0, 16, 32, 48}) {
            const Bitboard b = Bitboard::fromValue(v << shift);
            // ASSERT stops at the first mismatch, which keeps a broken scan from reporting up to
            // 262140 failures.
            ASSERT_EQ(b.firstSquare(), scan(v << shift)) << v << " << " << shift;
        }
}

TEST(Primitives, BitboardSetOperations) {
    Bitboard a = setOf({"a8", "e4", "h1"});
    const Bitboard b = setOf({"e4", "d5"});
    // The names come in ascending square number, not alphabetically: a8 = 0, d5 = 27, e4 = 36, h1
    // = 63.
    EXPECT_EQ(squareNames(a & b), (std::vector<std::string>{"e4"}));
    EXPECT_EQ(squareNames(a | b), (std::vector<std::string>{"a8", "d5", "e4", "h1"}));
    EXPECT_EQ(squareNames(a ^ b), (std::vector<std::string>{"a8", "d5", "h1"}));
    EXPECT_EQ(squareNames(a.andNot(b)), (std::vector<std::string>{"a8", "h1"}));
    EXPECT_TRUE(a.isSet(sq("h1")));
    a.clear(sq("h1"));
    EXPECT_FALSE(a.isSet(sq("h1")));
    // hi holds squares 32 to 63, so e4 = 36 is its bit 4. It is the only bit there once h1 is
    // cleared, as a8 lies in lo.
    EXPECT_EQ(a.hi(), 1u << (sq("e4") - 32));
    a.clearAll();
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(SquareMask[40].hi(), 1u << 8);
    EXPECT_EQ(SquareMask[3].lo(), 1u << 3);
}

TEST(Primitives, MoveLayout) {
    // The fields need not form a possible move; they only show the byte order, lowest byte first:
    // from 12, to 28, promotion 7, moved piece 1, then captured piece 2 and type 4 in the second
    // word.
    const Move m{E7, E5, InvalidPiece, Pawn, Knight, Promotion, 0, 0};
    EXPECT_EQ(m.firstWord(), 12u | 28u << 8 | 7u << 16 | 1u << 24);
    EXPECT_EQ(m.secondWord(), 2u | 4u << 8);
    // The null move is not all zeros: a from of 0 would mean A8.
    EXPECT_EQ(NullMove.from, InvalidSquare);
    EXPECT_EQ(NullMove.to, InvalidSquare);
    EXPECT_EQ(NullMove.promotion, InvalidPiece);
    EXPECT_EQ(NullMove.secondWord(), 0u);
}

TEST(Primitives, CreateMoveClassifies) {
    const Board initial;
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        PieceType promotion;
        PieceType moved, captured;
        MoveType type;
    };
    // A null fen stands for the initial position. Both e2 to d3 rows report a captured Pawn, so
    // only the type tells whether that pawn stood on d3 itself.
    const Case cases[] = {
        {nullptr, "e2", "e4", InvalidPiece, Pawn, Empty, Normal},
        // Classified by shape even where it is not legal; the captured field reads the square.
        {nullptr, "e1", "g1", InvalidPiece, King, Knight, KCastle},
        {nullptr, "e1", "c1", InvalidPiece, King, Bishop, QCastle},
        {nullptr, "g1", "f3", InvalidPiece, Knight, Empty, Normal},
        // A diagonal pawn step to an empty square is taken as en passant.
        {nullptr, "e2", "d3", InvalidPiece, Pawn, Pawn, EnPassant},
        {"4k3/8/8/8/8/3p4/4P3/4K3 w - - 0 1", "e2", "d3", InvalidPiece, Pawn, Pawn, Normal},
        // Promotion whatever the argument says; the argument is stored as given.
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", "a8", InvalidPiece, Pawn, Empty, Promotion},
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", "b8", Knight, Pawn, Rook, Promotion},
    };
    for (const Case& c : cases) {
        const Board b = c.fen ? boardFromFen(c.fen) : initial;
        const Move m = createMove(b, sq(c.from), sq(c.to), c.promotion);
        SCOPED_TRACE(std::string(c.from) + c.to);
        EXPECT_EQ(m.from, sq(c.from));
        EXPECT_EQ(m.to, sq(c.to));
        EXPECT_EQ(m.promotion, c.promotion);
        EXPECT_EQ(m.movedPiece, c.moved);
        EXPECT_EQ(m.capturedPiece, c.captured);
        EXPECT_EQ(m.moveType, c.type);
        // The OR is zero only if both reserved fields are.
        EXPECT_EQ(m.reserved6 | m.reserved7, 0);
    }
    // An invalid origin gives the whole NullMove; the Bishop passed in is not kept.
    EXPECT_EQ(createMove(initial, InvalidSquare, A8, Bishop), NullMove);
}
