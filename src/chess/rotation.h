#pragma once

#include <array>

#include "chess/types.h"

// Bit positions of each square in the three rotated occupancy bitboards. With sq = 8r + f
// (r = 0 on the 8th rank, f = 0 on the a-file), the bit of a square inside its byte is r.

// One file per byte (byte 7 - f).
inline constexpr std::array<int, 64> Rotate90 = [] {
    std::array<int, 64> t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = 56 - 8 * (sq % 8) + sq / 8;
    return t;
}();

// The two diagonals of step 7 with equal (r + f) mod 8 share a byte.
inline constexpr std::array<int, 64> RotateA1H8 = [] {
    std::array<int, 64> t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = 8 * ((sq / 8 + sq % 8) % 8) + sq / 8;
    return t;
}();

// The two diagonals of step 9 with equal (7 - f + r) mod 8 share a byte.
inline constexpr std::array<int, 64> RotateA8H1 = [] {
    std::array<int, 64> t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = 8 * ((7 - sq % 8 + sq / 8) % 8) + sq / 8;
    return t;
}();

// Rotated index -> square for the Rotate90 map.
inline constexpr std::array<int, 64> Unrotate90 = [] {
    std::array<int, 64> t{};
    for (int sq = 0; sq < 64; ++sq) t[Rotate90[sq]] = sq;
    return t;
}();

// Rotated byte p, bit c -> square, for each diagonal map.
inline constexpr std::array<std::array<int, 8>, 8> UnrotateA1H8 = [] {
    std::array<std::array<int, 8>, 8> t{};
    for (int sq = 0; sq < 64; ++sq) t[RotateA1H8[sq] / 8][RotateA1H8[sq] % 8] = sq;
    return t;
}();

inline constexpr std::array<std::array<int, 8>, 8> UnrotateA8H1 = [] {
    std::array<std::array<int, 8>, 8> t{};
    for (int sq = 0; sq < 64; ++sq) t[RotateA8H1[sq] / 8][RotateA8H1[sq] % 8] = sq;
    return t;
}();
