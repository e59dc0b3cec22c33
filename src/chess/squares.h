#pragma once

#include "chess/types.h"

// The squares by name, in the numbering of Square (a8 = 0 ... h1 = 63).
// clang-format off
enum SquareName : Square {
    A8, B8, C8, D8, E8, F8, G8, H8,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A1, B1, C1, D1, E1, F1, G1, H1,
};
// clang-format on

// The square that stands for side where whiteSquare stands for White: the board mirrored
// between the ranks for Black (e1 is e8, a2 is a7).
constexpr Square relativeSquare(ColorType side, Square whiteSquare) {
    return side == White ? whiteSquare : whiteSquare ^ 56;
}

// The square of file 1..8 and rank 1..8, as files and ranks are written.
constexpr Square squareAt(int file, int rank) { return 8 * (8 - rank) + file - 1; }

// One pawn step of side forward from sq (towards its promotion rank).
constexpr Square pawnStep(ColorType side, Square sq) { return sq + 8 * PawnDirection[side]; }
