#pragma once

#include "chess/bitboard.h"
#include "chess/geometry.h"
#include "chess/occupancy.h"
#include "chess/piece_sets.h"
#include "chess/slider_attacks.h"

// The squares of the given pieces of side that attack sq over the given occupancy. Board's
// attack questions, the pieces reaching a square and the trials of a move without making it
// all come down to this.
inline Bitboard attackersOf(Square sq, ColorType side, const PieceSets& pieces,
                            const Occupancy& occ) {
    return (PawnAttacks[sq][side] & pieces.pawns()) | (KnightAttacks[sq] & pieces.knights()) |
           (KingAttacks[sq] & pieces.kings()) |
           sliderAttackers(sq, pieces.rooks(), pieces.bishops(), occ);
}
