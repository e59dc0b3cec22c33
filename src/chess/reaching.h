#pragma once

#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/pawn_moves.h"
#include "chess/piece_sets.h"
#include "chess/slider_attacks.h"

// The squares of colour's pieces of one kind that could move to sq by the movement rules alone:
// exactly the squares of piecesReaching (board, sq, colour) that hold such a piece, as a set.
// The SAN reader and writer look only at the pieces of the kind a move names. A piece reaches
// an occupied square when it attacks it; a pawn reaches an empty one by its advance.
inline Bitboard reachingOfKind(const Board& b, Square sq, ColorType colour, PieceType kind) {
    switch (kind) {
        case Pawn:
            return pawnsReaching(b, colour, sq);
        case Knight:
            return KnightAttacks[sq] & b.pieces.knights(colour);
        case King:
            return KingAttacks[sq] & b.pieces.kings(colour);
        default: {
            // A slider looks along the lines its kind moves on only, and along each of them
            // whether or not a piece of the kind stands there: the moving piece stands on one
            // of them, and which one follows no pattern.
            const Bitboard pieces = b.pieces.ofKind(kind, colour);
            // Each line's occupancy read where it is used, without a copy of all four.
            const Occupancy& occ = b.occupancy;
            Bitboard out;
            if (kind != Bishop)
                out = lineBlockers(sq, Line::Rank, occ.all) | lineBlockers(sq, Line::File, occ.r90);
            if (kind != Rook)
                out |=
                    lineBlockers(sq, Line::A1H8, occ.a1h8) | lineBlockers(sq, Line::A8H1, occ.a8h1);
            return out & pieces;
        }
    }
}
