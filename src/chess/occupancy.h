#pragma once

#include "chess/bitboard.h"
#include "chess/geometry.h"

// The four occupancy bitboards that the slider lookups read: every occupied square in plain
// coordinates and in the three rotations. A trial move changes a copy of them instead of a board.
struct Occupancy {
    Bitboard all;
    Bitboard r90;
    Bitboard a1h8;
    Bitboard a8h1;

    void add(Square sq) {
        const MaskRecord& m = MaskRecords[sq];
        all |= m.mask;
        r90 |= m.mask90;
        a1h8 |= m.maskA1H8;
        a8h1 |= m.maskA8H1;
    }
    // The one square sq, in the four coordinates.
    static Occupancy of(Square sq) {
        const MaskRecord& m = MaskRecords[sq];
        return {m.mask, m.mask90, m.maskA1H8, m.maskA8H1};
    }
    Occupancy& operator^=(const Occupancy& o) {
        all ^= o.all;
        r90 ^= o.r90;
        a1h8 ^= o.a1h8;
        a8h1 ^= o.a8h1;
        return *this;
    }
    Occupancy operator^(const Occupancy& o) const { return Occupancy(*this) ^= o; }
    void remove(Square sq) {
        const MaskRecord& m = MaskRecords[sq];
        all &= m.clearMask;
        r90 &= m.clearMask90;
        a1h8 &= m.clearMaskA1H8;
        a8h1 &= m.clearMaskA8H1;
    }
};
