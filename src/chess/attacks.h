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
    return (PawnAttackers[side][sq] & pieces.pawns(side)) |
           (KnightAttacks[sq] & pieces.knights(side)) | (KingAttacks[sq] & pieces.kings(side)) |
           sliderAttackers(sq, pieces.rookMovers(side), pieces.bishopMovers(side), occ);
}
