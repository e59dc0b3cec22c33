#pragma once

#include <array>
#include <cstdint>

#include "chess/bitboard.h"
#include "chess/blocker_tables.h"
#include "chess/lines.h"
#include "chess/occupancy.h"
#include "chess/types.h"

// The slider lookups on the rotated bitboards. Every question about rooks, bishops and queens
// (attacks, the pieces reaching a square, pins, checks, whether a path is free) is answered
// from sliderAttackers, through the nearest occupied squares along one line.

// The lines each kind moves along, as bits by Line, by PieceType (none along Line::None).
inline constexpr std::array<unsigned, 8> LinesOfKind = [] {
    std::array<unsigned, 8> t{};
    t[Rook] = 1u << static_cast<int>(Line::Rank) | 1u << static_cast<int>(Line::File);
    t[Bishop] = 1u << static_cast<int>(Line::A1H8) | 1u << static_cast<int>(Line::A8H1);
    t[Queen] = t[Rook] | t[Bishop];
    return t;
}();

// Whether a piece of the kind moves along the line: a table read, without a branch on either.
constexpr bool movesAlong(PieceType kind, Line line) {
    return (LinesOfKind[kind] >> static_cast<int>(line) & 1) != 0;
}

// The same answer as a set, by PieceType and Line: every square when the kind moves along the
// line, none when not. One read where the answer masks a set.
inline constexpr std::array<std::array<Bitboard, 5>, 8> MovesAlongMask = [] {
    std::array<std::array<Bitboard, 5>, 8> t{};
    for (int kind = 0; kind < 8; ++kind)
        for (int line = 0; line < 5; ++line)
            t[kind][line] =
                allOrNone(movesAlong(static_cast<PieceType>(kind), static_cast<Line>(line)));
    return t;
}();

// The blocker pattern of sq inside one byte (a line of 8 positions) of an occupancy.
inline unsigned patternAt(uint64_t occupancyBits, int byte, int shift, int lengthMask,
                          int position) {
    const unsigned line = (static_cast<unsigned>(occupancyBits >> (8 * byte)) >> shift) &
                          static_cast<unsigned>(lengthMask);
    return PatternIndex[line][position];
}

// The nearest occupied square on each side of sq along the line (none, one or two squares),
// read with the blocker-pattern tables from that line's occupancy (occupancyAlong); sq's own
// occupancy does not matter. The line is one of the four.
inline Bitboard lineBlockers(Square sq, Line line, const Bitboard& lineOccupancy) {
    const uint64_t bits = lineOccupancy.value();
    switch (line) {
        case Line::Rank: {
            const int byte = byteOf(sq);
            const unsigned u = patternAt(bits, byte, 0, 0xFF, fileOf(sq));
            return Bitboard::fromValue(static_cast<uint64_t>(PatternBlockers[u]) << (8 * byte));
        }
        case Line::File: {
            // A file is one byte of the 90-degree rotation, the square's position in it its byte.
            const int f = fileOf(sq);
            const unsigned u = patternAt(bits, 7 - f, 0, 0xFF, byteOf(sq));
            // Every square of HFileBlockers is bit 7 of its byte, so one shift stays in the byte.
            return Bitboard::fromValue(HFileBlockers[u].value() >> (7 - f));
        }
        case Line::A1H8: {
            const DiagonalInfo& i = DiagonalInfoA1H8[sq];
            return i.table[patternAt(bits, i.byte, i.shift, i.lengthMask, i.position)];
        }
        default: {
            const DiagonalInfo& i = DiagonalInfoA8H1[sq];
            return i.table[patternAt(bits, i.byte, i.shift, i.lengthMask, i.position)];
        }
    }
}

inline Bitboard lineBlockers(Square sq, Line line, const Occupancy& occ) {
    return lineBlockers(sq, line, occupancyAlong(occ, line));
}

// The sliders among the given squares that see sq along the line: the one slider-attack
// primitive. A line that holds none of them needs no lookup.
inline Bitboard sliderAttackers(Square sq, Line line, const Bitboard& sliders,
                                const Occupancy& occ) {
    if (!lineMask(sq, line).intersects(sliders)) return Bitboard{};
    return lineBlockers(sq, line, occ) & sliders;
}

// The rook movers (rooks and queens) and bishop movers (bishops and queens) among the given
// squares that see sq along any line.
inline Bitboard sliderAttackers(Square sq, const Bitboard& rookMovers, const Bitboard& bishopMovers,
                                const Occupancy& occ) {
    return sliderAttackers(sq, Line::Rank, rookMovers, occ) |
           sliderAttackers(sq, Line::File, rookMovers, occ) |
           sliderAttackers(sq, Line::A1H8, bishopMovers, occ) |
           sliderAttackers(sq, Line::A8H1, bishopMovers, occ);
}
