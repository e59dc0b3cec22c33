#pragma once

#include "chess/attacks.h"
#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/piece_sets.h"
#include "chess/squares.h"

// The squares of colour's pieces of one kind that could move to sq by the movement rules alone:
// exactly the squares of piecesReaching (board, sq, colour) that hold such a piece, as a set.
// The SAN reader and writer look only at the pieces of the kind a move names. A piece reaches
// an occupied square when it attacks it; a pawn reaches an empty one from one square behind it,
// or from two on its start rank when the square between is empty too.
inline Bitboard reachingOfKind(const Board& b, Square sq, ColorType colour, PieceType kind) {
    if (kind == Pawn && b.contents[sq] == 0) {
        const Square behind = pawnStep(oppositeColor(colour), sq);
        if (behind < 0 || behind > 63) return Bitboard{};
        Bitboard out = b.pawns[colour] & SquareMask[behind];
        if (rankFor(sq, colour) == 4 && b.contents[behind] == 0)
            out |= b.pawns[colour] & SquareMask[pawnStep(oppositeColor(colour), behind)];
        return out;
    }
    return attackersOf(sq, colour, onlyKind(b, colour, kind), b.occupancy());
}
