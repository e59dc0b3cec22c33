#pragma once

#include <array>
#include <cstdint>

#include "chess/bitboard.h"
#include "chess/geometry.h"
#include "chess/occupancy.h"
#include "chess/types.h"

// The slider lookups on the rotated bitboards. Every question about rooks, bishops and queens
// (attacks, the pieces reaching a square, pins, checks, whether a path is free) is answered
// from sliderAttackers, through the nearest occupied squares along one line.

// The four lines through a square (A1H8: steps of 7; A8H1: steps of 9), and None: the line of two
// squares that share none. Every set along None is empty, so that a question about two squares
// that may share a line needs no test of whether they do.
enum class Line : uint8_t { Rank, File, A1H8, A8H1, None };

// The line a step runs along: +-1 a rank, +-8 a file, +-7 the a1-h8 way, +-9 the a8-h1 way, two
// bits a step from -9 up, packed in one word. Neither a switch nor a table: the step between a
// king and another square is anything, so a switch is mispredicted as often as not, and a table
// read would wait for the Direction read before it.
inline constexpr uint64_t LinesOfSteps = [] {
    uint64_t packed = 0;
    for (int d = -9; d <= 9; ++d) {
        const int step = d < 0 ? -d : d;
        const Line line = step == 1   ? Line::Rank
                          : step == 8 ? Line::File
                          : step == 7 ? Line::A1H8
                                      : Line::A8H1;
        packed |= static_cast<uint64_t>(line) << (2 * (d + 9));
    }
    return packed;
}();

// The line of a Direction value; 0, no line, gives a line that the callers mask out.
constexpr Line lineOf(int d) { return static_cast<Line>(LinesOfSteps >> (2 * (d + 9)) & 3); }

// The line two squares share, by square and square: Line::None for two squares that share none
// and for a square and itself. One table read where the line between a king and another square
// is asked for every move, in place of the Direction read, the step's line and a mask for none.
inline constexpr std::array<std::array<Line, 64>, 64> LineBetween = [] {
    std::array<std::array<Line, 64>, 64> t{};
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            const int d = directionBetween(a, b);
            t[a][b] = d == 0 ? Line::None : lineOf(d);
        }
    return t;
}();

// Rooks and queens move along ranks and files, bishops and queens along diagonals.
constexpr bool isStraight(Line line) { return line == Line::Rank || line == Line::File; }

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

// Every square of the line through sq, sq included (none along Line::None). A table read rather
// than a switch, for the lines that are known only at run time.
inline const Bitboard& lineMask(Square sq, Line line) {
    return LineMasks[sq][static_cast<int>(line)];
}

// The blocker pattern of sq inside one byte (a line of 8 positions) of an occupancy.
inline unsigned patternAt(uint64_t occupancyBits, int byte, int shift, int lengthMask,
                          int position) {
    const unsigned line = (static_cast<unsigned>(occupancyBits >> (8 * byte)) >> shift) &
                          static_cast<unsigned>(lengthMask);
    return PatternIndex[line][position];
}

// The occupancy that the lookups along each line read, by Line: the plain one for ranks, the
// rotated ones for files and diagonals; the plain one for Line::None, along which nothing is
// looked up.
inline constexpr Bitboard Occupancy::*OccupancyAlong[5] = {
    &Occupancy::all, &Occupancy::r90, &Occupancy::a1h8, &Occupancy::a8h1, &Occupancy::all};

constexpr const Bitboard& occupancyAlong(const Occupancy& occ, Line line) {
    return occ.*OccupancyAlong[static_cast<int>(line)];
}

// The nearest occupied square on each side of sq along the line (none, one or two squares),
// read with the blocker-pattern tables from that line's occupancy (occupancyAlong); sq's own
// occupancy does not matter. The line is one of the four.
inline Bitboard lineBlockers(Square sq, Line line, const Bitboard& lineOccupancy) {
    const uint64_t bits = lineOccupancy.value();
    switch (line) {
        case Line::Rank: {
            const int row = sq >> 3;
            const unsigned u = patternAt(bits, row, 0, 0xFF, sq & 7);
            return Bitboard::fromValue(static_cast<uint64_t>(PatternBlockers[u]) << (8 * row));
        }
        case Line::File: {
            const int f = sq & 7;
            const unsigned u = patternAt(bits, 7 - f, 0, 0xFF, sq >> 3);
            // Every square of HFileBlockers is bit 7 of its byte, so one shift stays in the byte.
            return Bitboard::fromValue(HFileBlockers[u].value() >> (7 - f));
        }
        case Line::A1H8: {
            const DiagonalInfo& i = DiagonalInfoA1H8[sq];
            return i.table[patternAt(bits, i.row, i.shift, i.lengthMask, i.position)];
        }
        default: {
            const DiagonalInfo& i = DiagonalInfoA8H1[sq];
            return i.table[patternAt(bits, i.row, i.shift, i.lengthMask, i.position)];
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
