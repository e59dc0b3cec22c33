#pragma once

#include <array>

#include "chess/bitboard.h"
#include "chess/rotation.h"

// The four occupancy bitboards that the slider lookups read: every occupied square in plain
// coordinates and in the three rotations, in the order the Board keeps them. A trial move changes
// a copy of them instead of a board.
struct Occupancy {
    Bitboard all;
    Bitboard r90;
    Bitboard a1h8;
    Bitboard a8h1;

    // The one square sq, in the four coordinates.
    static constexpr Occupancy of(Square sq);

    constexpr Occupancy& operator^=(const Occupancy& o) {
        all ^= o.all;
        r90 ^= o.r90;
        a1h8 ^= o.a1h8;
        a8h1 ^= o.a8h1;
        return *this;
    }
    constexpr Occupancy operator^(const Occupancy& o) const { return Occupancy(*this) ^= o; }
    constexpr void add(Square sq);
    constexpr void remove(Square sq);
};

// Each square in the four coordinates, as a constant table: the Board's four occupancies change
// with one read of it per square, in the Board's own field order.
inline constexpr std::array<Occupancy, 64> SquareOccupancy = [] {
    std::array<Occupancy, 64> t{};
    for (int sq = 0; sq < 64; ++sq)
        t[sq] = {SquareMask[sq], SquareMask[Rotate90[sq]], SquareMask[RotateA1H8[sq]],
                 SquareMask[RotateA8H1[sq]]};
    return t;
}();

constexpr Occupancy Occupancy::of(Square sq) { return SquareOccupancy[sq]; }

constexpr void Occupancy::add(Square sq) {
    const Occupancy& s = SquareOccupancy[sq];
    all |= s.all;
    r90 |= s.r90;
    a1h8 |= s.a1h8;
    a8h1 |= s.a8h1;
}

constexpr void Occupancy::remove(Square sq) {
    const Occupancy& s = SquareOccupancy[sq];
    all = all.andNot(s.all);
    r90 = r90.andNot(s.r90);
    a1h8 = a1h8.andNot(s.a1h8);
    a8h1 = a8h1.andNot(s.a8h1);
}
