#pragma once

#include "chess/bitboard.h"
#include "chess/board.h"
#include "chess/pawn_rules.h"
#include "chess/squares.h"

// The pawn's movement rule on a board, for every path that asks it: a pawn advances one square
// onto an empty square, and from its start rank two squares when both are empty; it takes an
// enemy piece one square forward and one file aside, and an enemy pawn that has just advanced two
// squares beside it on the square that pawn passed over (en passant).

// The square side's pawns may take en passant on: the one the other side's pawn passed over on the
// move just played. None when that move was no advance of two squares.
inline Bitboard enPassantTarget(const Board& b, ColorType side) {
    const Square advanced = b.enPassantSquare[oppositeColor(side)];
    return advanced == InvalidSquare ? Bitboard{} : SquareMask[pawnStep(side, advanced)];
}

// Where the pawn of side on sq advances to: none, one square or two.
inline Bitboard pawnAdvances(const Board& b, ColorType side, Square sq) {
    const Square one = pawnStep(side, sq);
    if (b.occupancy.all.isSet(one)) return Bitboard{};
    Bitboard squares = SquareMask[one];
    if (relativeRank(side, sq) == PawnStartRank) {
        const Square two = pawnStep(side, one);
        if (!b.occupancy.all.isSet(two)) squares.set(two);
    }
    return squares;
}

// Where the pawn of side on sq takes: the other side's pieces it attacks, and the en passant
// square when it attacks that.
inline Bitboard pawnCaptures(const Board& b, ColorType side, Square sq) {
    return PawnAttacks[side][sq] & (b.occupied[oppositeColor(side)] | enPassantTarget(b, side));
}

// Every square the pawn of side on sq may move to.
inline Bitboard pawnTargets(const Board& b, ColorType side, Square sq) {
    return pawnAdvances(b, side, sq) | pawnCaptures(b, side, sq);
}

// The pawns of side that could move to sq by the rule, en passant aside: onto an occupied square
// those that attack it, onto an empty one those that advance to it, from one square behind it or
// from two on their start rank when the square between is empty too. Inline: the SAN reader asks
// for every pawn move it reads.
inline Bitboard pawnsReaching(const Board& b, ColorType side, Square sq) {
    const Bitboard& pawns = b.pieces.pawns(side);
    if (b.contents[sq] != NoPiece) return PawnAttackers[side][sq] & pawns;
    // No pawn stands behind the side's first rank.
    if (relativeRank(side, sq) == 0) return Bitboard{};
    const Square behind = pawnStepBack(side, sq);
    // The advance of two squares is taken by a mask, as whether it fits follows no pattern; sq
    // itself, empty, stands for no square when it does not.
    const bool fromStart =
        (relativeRank(side, sq) == DoubleAdvanceRank) & (b.contents[behind] == NoPiece);
    const Square start = fromStart ? pawnStepBack(side, behind) : sq;
    return pawns & (SquareMask[behind] | SquareMask[start]);
}
