#pragma once

#include <array>
#include <cstdint>

#include "chess/squares.h"

// Constant square lists: each list sits in an 8-byte slot and ends with EndOfList when shorter
// than 8. The orders are the orders in which the move generator visits targets.
constexpr Square EndOfList = static_cast<Square>(0xFF);

// An 8-byte slot of squares, EndOfList-terminated when not full.
using SquareSlot = std::array<Square, 8>;

// One step from sq by offset, or InvalidSquare when it leaves the board or wraps over an edge
// file (a step never changes the file by more than maxFileChange).
constexpr Square stepSquare(Square sq, int offset, int maxFileChange) {
    const int t = sq + offset;
    if (t < 0 || t > 63) return InvalidSquare;
    const int df = fileOf(static_cast<Square>(t)) - fileOf(sq);
    if (df > maxFileChange || df < -maxFileChange) return InvalidSquare;
    return static_cast<Square>(t);
}

constexpr std::array<SquareSlot, 64> makeJumpTargets(const std::array<int, 8>& offsets,
                                                     int maxFileChange) {
    std::array<SquareSlot, 64> t{};
    for (Square sq = A8; sq <= H1; ++sq) {
        t[sq].fill(EndOfList);
        int n = 0;
        for (int off : offsets) {
            const Square s = stepSquare(sq, off, maxFileChange);
            if (s != InvalidSquare) t[sq][n++] = s;
        }
    }
    return t;
}

constexpr std::array<std::array<SquareSlot, 4>, 64> makeRays(const std::array<int, 4>& dirs) {
    std::array<std::array<SquareSlot, 4>, 64> t{};
    for (Square sq = A8; sq <= H1; ++sq) {
        for (int d = 0; d < 4; ++d) {
            t[sq][d].fill(EndOfList);
            int n = 0;
            for (Square s = stepSquare(sq, dirs[d], 1); s != InvalidSquare;
                 s = stepSquare(s, dirs[d], 1))
                t[sq][d][n++] = s;
        }
    }
    return t;
}

inline constexpr std::array<int, 8> KnightOffsets = {-15, +15, -17, +17, -6, +6, +10, -10};
inline constexpr std::array<int, 8> KingOffsets = {-7, -9, +9, +7, -8, +8, +1, -1};
inline constexpr std::array<int, 4> DiagonalDirections = {-7, -9, +9, +7};
inline constexpr std::array<int, 4> StraightDirections = {-8, +8, +1, -1};

// Squares a knight / king on a square reaches, in offset order.
inline constexpr std::array<SquareSlot, 64> KnightTargets = makeJumpTargets(KnightOffsets, 2);
inline constexpr std::array<SquareSlot, 64> KingTargets = makeJumpTargets(KingOffsets, 1);

// From each square, for each direction, the squares outward to the edge.
inline constexpr std::array<std::array<SquareSlot, 4>, 64> DiagonalRays =
    makeRays(DiagonalDirections);
inline constexpr std::array<std::array<SquareSlot, 4>, 64> StraightRays =
    makeRays(StraightDirections);
