#pragma once

#include "chess/bitboard.h"
#include "chess/geometry.h"
#include "chess/line_blockers.h"

// The pieces of one side and the occupancy of both, as the attack test reads them. Board
// fills it from its fields; a trial move fills it with what the fields would become.
struct AttackScene {
    Bitboard pawns;
    Bitboard knights;
    Bitboard kings;
    Bitboard rookMovers;
    Bitboard bishopMovers;
    Bitboard allOccupied;
    Bitboard occupied90;
    Bitboard occupiedA1H8;
    Bitboard occupiedA8H1;
};

// 1 when a piece of side in the scene attacks sq (a real square): the cheap tests first, a line
// lookup only when a fitting slider stands somewhere on the line.
inline int attackedInScene(const AttackScene& s, Square sq, ColorType side) {
    if (PawnAttacks[sq][side].intersects(s.pawns)) return 1;
    if (KnightAttacks[sq].intersects(s.knights)) return 1;
    if (KingAttacks[sq].intersects(s.kings)) return 1;
    const Bitboard& rooks = s.rookMovers;
    if (RankMask[RowOf[sq]].intersects(rooks) && rankBlockers(sq, s.allOccupied).intersects(rooks))
        return 1;
    if (FileMask[FileOf[sq]].intersects(rooks) && fileBlockers(sq, s.occupied90).intersects(rooks))
        return 1;
    const Bitboard& bishops = s.bishopMovers;
    if (DiagonalA1H8[sq].intersects(bishops) &&
        diagonalBlockersA1H8(sq, s.occupiedA1H8).intersects(bishops))
        return 1;
    if (DiagonalA8H1[sq].intersects(bishops) &&
        diagonalBlockersA8H1(sq, s.occupiedA8H1).intersects(bishops))
        return 1;
    return 0;
}
