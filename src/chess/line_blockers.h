#pragma once

#include "chess/bitboard.h"
#include "chess/geometry.h"

// The nearest occupied squares on both sides of sq along one line, read from the matching
// occupancy bitboard with the blocker-pattern tables; sq's own occupancy does not matter.

inline Bitboard rankBlockers(Square sq, const Bitboard& occupied) {
    const int shift = 8 * (sq >> 3);
    const unsigned byte = static_cast<unsigned>(occupied.value() >> shift) & 0xFF;
    const unsigned u = PatternIndex[byte][sq & 7];
    return Bitboard::fromValue(static_cast<uint64_t>(PatternBlockers[u]) << shift);
}

inline Bitboard fileBlockers(Square sq, const Bitboard& occupied90) {
    const int f = sq & 7;
    const unsigned byte = static_cast<unsigned>(occupied90.value() >> (8 * (7 - f))) & 0xFF;
    const unsigned u = PatternIndex[byte][sq >> 3];
    // Every square of HFileBlockers is bit 7 of its byte, so one 64-bit shift stays in the byte.
    return Bitboard::fromValue(HFileBlockers[u].value() >> (7 - f));
}

inline Bitboard diagonalBlockers(const DiagonalInfo& info, const Bitboard& rotatedOccupied) {
    const unsigned byte =
        (static_cast<unsigned>(rotatedOccupied.value() >> (8 * info.row)) >> info.shift) &
        static_cast<unsigned>(info.lengthMask);
    return info.table[PatternIndex[byte][info.position]];
}

inline Bitboard diagonalBlockersA1H8(Square sq, const Bitboard& occupiedA1H8) {
    return diagonalBlockers(DiagonalInfoA1H8[sq], occupiedA1H8);
}

inline Bitboard diagonalBlockersA8H1(Square sq, const Bitboard& occupiedA8H1) {
    return diagonalBlockers(DiagonalInfoA8H1[sq], occupiedA8H1);
}
