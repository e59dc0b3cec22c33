#pragma once

#include <array>

#include "chess/bitboard.h"
#include "chess/square_lists.h"
#include "chess/squares.h"

// Where a pawn steps and what it attacks: the geometry of the pawn's rule, which pawn_moves.h
// applies to a board. A pawn moves towards its last rank, one square at a time (two from its
// start rank), and takes one square forward and one file aside.

// One pawn step of side forward from sq, towards its last rank; the caller knows that sq is not
// on it.
constexpr Square pawnStep(ColorType side, Square sq) { return stepped(sq, side == White ? -8 : 8); }

// The same step backwards, towards the side's first rank; sq is not on it.
constexpr Square pawnStepBack(ColorType side, Square sq) {
    return stepped(sq, side == White ? 8 : -8);
}

// [side][sq]: the squares a pawn of side standing on sq attacks.
inline constexpr std::array<std::array<Bitboard, 64>, 2> PawnAttacks = [] {
    std::array<std::array<Bitboard, 64>, 2> t{};
    for (ColorType side : {Black, White})
        for (Square sq = A8; sq <= H1; ++sq)
            for (int aside : {-1, +1}) {
                const Square target = stepSquare(sq, (side == White ? -8 : 8) + aside, 1);
                if (target != InvalidSquare) t[side][sq].set(target);
            }
    return t;
}();

// [side][sq]: the squares from which a pawn of side attacks sq, PawnAttacks read the other way.
inline constexpr std::array<std::array<Bitboard, 64>, 2> PawnAttackers = [] {
    std::array<std::array<Bitboard, 64>, 2> t{};
    for (ColorType side : {Black, White})
        for (Square from = A8; from <= H1; ++from) {
            Bitboard targets = PawnAttacks[side][from];
            for (Square to = targets.popFirst(); to != InvalidSquare; to = targets.popFirst())
                t[side][to].set(from);
        }
    return t;
}();
