#pragma once

#include <array>

#include "chess/bitboard.h"
#include "chess/lines.h"
#include "chess/rotation.h"

// The four occupancy bitboards that the slider lookups read: every occupied square in plain
// coordinates and in the three rotations. The Board keeps one; a trial move changes a copy of it
// instead of a board.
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

// Each square in the four coordinates, as a constant table: the four occupancies change with one
// read of it per square.
inline constexpr std::array<Occupancy, 64> SquareOccupancy = [] {
    std::array<Occupancy, 64> t{};
    for (Square sq = A8; sq <= H1; ++sq)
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

// The occupancy that the lookups along each line read, by Line: the plain one for ranks, the
// rotated ones for files and diagonals; the plain one for Line::None, along which nothing is
// looked up.
inline constexpr Bitboard Occupancy::*OccupancyAlong[5] = {
    &Occupancy::all, &Occupancy::r90, &Occupancy::a1h8, &Occupancy::a8h1, &Occupancy::all};

constexpr const Bitboard& occupancyAlong(const Occupancy& occ, Line line) {
    return occ.*OccupancyAlong[static_cast<int>(line)];
}
