#pragma once

#include <cstdint>

#include "chess/types.h"

// A square of the board, numbered a8 = 0, b8 = 1 ... h8 = 7, a7 = 8 ... h1 = 63: the order that the
// hash keys and the geometry tables are indexed by. A step of +1 goes one file towards h, +8 one
// rank towards rank 1. InvalidSquare stands for none.
// clang-format off
enum Square : uint8_t {
    A8, B8, C8, D8, E8, F8, G8, H8,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A1, B1, C1, D1, E1, F1, G1, H1,
    InvalidSquare = 127,
};
// clang-format on

// For walking the squares in order.
constexpr Square& operator++(Square& sq) { return sq = static_cast<Square>(sq + 1); }

// The square `step` square numbers on from sq, for a caller that knows it lies on the board.
constexpr Square stepped(Square sq, int step) { return static_cast<Square>(sq + step); }

// Files and ranks both count from 0: file a = 0 ... h = 7, rank 1 = 0 ... rank 8 = 7.
constexpr int fileOf(Square sq) { return sq & 7; }
constexpr int rankOf(Square sq) { return 7 - (sq >> 3); }
constexpr Square squareAt(int file, int rank) { return static_cast<Square>(8 * (7 - rank) + file); }

// The rank of sq as side sees it: 0 its first rank ... 7 its last, where its pawns promote. Black
// counts the ranks as the square numbers run (sq >> 3), White the other way (7 minus that, its
// three bits flipped); worked out with White as 1 rather than by a branch on the side, which
// follows no pattern the processor could learn.
constexpr int relativeRank(ColorType side, Square sq) { return (sq >> 3) ^ (7 * side); }

// The relative ranks that the pawn rules name.
constexpr int PawnStartRank = 1;
constexpr int DoubleAdvanceRank = 3;  // where a pawn's advance of two squares lands
constexpr int LastRank = 7;

// The square that stands for side where whiteSquare stands for White: the board mirrored
// between the ranks for Black (e1 is e8, a2 is a7).
constexpr Square relativeSquare(ColorType side, Square whiteSquare) {
    return side == White ? whiteSquare : static_cast<Square>(whiteSquare ^ 56);
}
