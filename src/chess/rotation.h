#pragma once

#include <array>

#include "chess/bitboard.h"
#include "chess/squares.h"

// Bit positions of each square in the three rotated occupancy bitboards. With f the file of a
// square and b = byteOf its byte in a plain set, the bit of a square inside its rotated byte is b.

// One file per byte (byte 7 - f).
inline constexpr std::array<int, 64> Rotate90 = [] {
    std::array<int, 64> t{};
    for (Square sq = A8; sq <= H1; ++sq) t[sq] = 56 - 8 * fileOf(sq) + byteOf(sq);
    return t;
}();

// The two diagonals of step 7 with equal (b + f) mod 8 share a byte.
inline constexpr std::array<int, 64> RotateA1H8 = [] {
    std::array<int, 64> t{};
    for (Square sq = A8; sq <= H1; ++sq) t[sq] = 8 * ((byteOf(sq) + fileOf(sq)) % 8) + byteOf(sq);
    return t;
}();

// The two diagonals of step 9 with equal (7 - f + b) mod 8 share a byte.
inline constexpr std::array<int, 64> RotateA8H1 = [] {
    std::array<int, 64> t{};
    for (Square sq = A8; sq <= H1; ++sq)
        t[sq] = 8 * ((7 - fileOf(sq) + byteOf(sq)) % 8) + byteOf(sq);
    return t;
}();

// Rotated index -> square for the Rotate90 map.
inline constexpr std::array<Square, 64> Unrotate90 = [] {
    std::array<Square, 64> t{};
    for (Square sq = A8; sq <= H1; ++sq) t[Rotate90[sq]] = sq;
    return t;
}();

// Rotated byte p, bit c -> square, for each diagonal map.
inline constexpr std::array<std::array<Square, 8>, 8> UnrotateA1H8 = [] {
    std::array<std::array<Square, 8>, 8> t{};
    for (Square sq = A8; sq <= H1; ++sq) t[RotateA1H8[sq] / 8][RotateA1H8[sq] % 8] = sq;
    return t;
}();

inline constexpr std::array<std::array<Square, 8>, 8> UnrotateA8H1 = [] {
    std::array<std::array<Square, 8>, 8> t{};
    for (Square sq = A8; sq <= H1; ++sq) t[RotateA8H1[sq] / 8][RotateA8H1[sq] % 8] = sq;
    return t;
}();
