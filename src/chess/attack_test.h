#pragma once

#include "chess/bitboard.h"
#include "chess/geometry.h"
#include "chess/line_blockers.h"

// The four occupancy bitboards that the attack test reads, for a trial move made on them alone
// instead of on a copy of the board.
struct TrialOccupancy {
    Bitboard all, r90, a1h8, a8h1;

    void remove(Square sq) {
        const MaskRecord& r = MaskRecords[sq];
        all &= r.clearMask;
        r90 &= r.clearMask90;
        a1h8 &= r.clearMaskA1H8;
        a8h1 &= r.clearMaskA8H1;
    }
    void add(Square sq) {
        const MaskRecord& r = MaskRecords[sq];
        all |= r.mask;
        r90 |= r.mask90;
        a1h8 |= r.maskA1H8;
        a8h1 |= r.maskA8H1;
    }
};

// Whether sq is attacked by the pieces given as the attacking side's sets, over the given
// occupancy bitboards. The Board's attack test and the trial move of the legality test share
// it. The cheapest tests run first, and the line lookups only when a suitable slider stands
// somewhere on the line.
inline int squareAttacked(Square sq, ColorType side, const Bitboard& pawns, const Bitboard& knights,
                          const Bitboard& kings, const Bitboard& rooks, const Bitboard& bishops,
                          const Bitboard& occupied, const Bitboard& occupied90,
                          const Bitboard& occupiedA1H8, const Bitboard& occupiedA8H1) {
    if (PawnAttacks[sq][side].intersects(pawns)) return 1;
    if (KnightAttacks[sq].intersects(knights)) return 1;
    if (KingAttacks[sq].intersects(kings)) return 1;
    if (RankMask[RowOf[sq]].intersects(rooks) && rankBlockers(sq, occupied).intersects(rooks))
        return 1;
    if (FileMask[FileOf[sq]].intersects(rooks) && fileBlockers(sq, occupied90).intersects(rooks))
        return 1;
    if (DiagonalA1H8[sq].intersects(bishops) &&
        diagonalBlockersA1H8(sq, occupiedA1H8).intersects(bishops))
        return 1;
    if (DiagonalA8H1[sq].intersects(bishops) &&
        diagonalBlockersA8H1(sq, occupiedA8H1).intersects(bishops))
        return 1;
    return 0;
}

// Whether the given rooks and queens (straight lines) or bishops and queens (diagonals) see sq
// along the line that step d runs on, over the given occupancies; d is a Direction value other
// than 0. A line that holds none of the sliders of its kind needs no lookup.
inline bool lineAttacked(Square sq, int d, const Bitboard& rooks, const Bitboard& bishops,
                         const TrialOccupancy& occ) {
    switch (d) {
        case 1:
        case -1:
            return RankMask[RowOf[sq]].intersects(rooks) &&
                   rankBlockers(sq, occ.all).intersects(rooks);
        case 8:
        case -8:
            return FileMask[FileOf[sq]].intersects(rooks) &&
                   fileBlockers(sq, occ.r90).intersects(rooks);
        case 7:
        case -7:
            return DiagonalA1H8[sq].intersects(bishops) &&
                   diagonalBlockersA1H8(sq, occ.a1h8).intersects(bishops);
        default:
            return DiagonalA8H1[sq].intersects(bishops) &&
                   diagonalBlockersA8H1(sq, occ.a8h1).intersects(bishops);
    }
}
