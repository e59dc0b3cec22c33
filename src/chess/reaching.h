#pragma once

#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/piece_sets.h"
#include "chess/slider_attacks.h"
#include "chess/squares.h"

// The squares of colour's pieces of one kind that could move to sq by the movement rules alone:
// exactly the squares of piecesReaching (board, sq, colour) that hold such a piece, as a set.
// The SAN reader and writer look only at the pieces of the kind a move names. A piece reaches
// an occupied square when it attacks it; a pawn reaches an empty one from one square behind it,
// or from two on its start rank when the square between is empty too.
inline Bitboard reachingOfKind(const Board& b, Square sq, ColorType colour, PieceType kind) {
    switch (kind) {
        case Pawn: {
            const Bitboard& pawns = b.pawns[colour];
            if (b.contents[sq] != 0) return PawnAttacks[sq][colour] & pawns;
            const Square behind = pawnStep(oppositeColor(colour), sq);
            if (behind < 0 || behind > 63) return Bitboard{};
            // The advance of two squares is taken by a mask, as whether it fits follows no
            // pattern; sq itself, empty, stands for no square when it does not.
            const bool fromStart = (rankFor(sq, colour) == 4) & (b.contents[behind] == 0);
            const Square start = fromStart ? pawnStep(oppositeColor(colour), behind) : sq;
            return pawns & (SquareMask[behind] | SquareMask[start]);
        }
        case Knight:
            return KnightAttacks[sq] & b.knights[colour];
        case King:
            return KingAttacks[sq] & b.kings[colour];
        default: {
            // A slider looks along the lines its kind moves on only, and along each of them
            // whether or not a piece of the kind stands there: the moving piece stands on one
            // of them, and which one follows no pattern.
            const Bitboard pieces = piecesOfKind(b, colour, kind);
            // Each line's occupancy read where it is used, without a copy of all four.
            Bitboard out;
            if (kind != Bishop)
                out = lineBlockers(sq, Line::Rank, occupancyAlong(b, Line::Rank)) |
                      lineBlockers(sq, Line::File, occupancyAlong(b, Line::File));
            if (kind != Rook)
                out |= lineBlockers(sq, Line::A1H8, occupancyAlong(b, Line::A1H8)) |
                       lineBlockers(sq, Line::A8H1, occupancyAlong(b, Line::A8H1));
            return out & pieces;
        }
    }
}
