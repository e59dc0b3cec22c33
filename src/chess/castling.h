#pragma once

#include <initializer_list>

#include "chess/bitboard.h"
#include "chess/board.h"
#include "chess/move.h"
#include "chess/squares.h"
#include "chess/types.h"

// The squares of one castling, for one side: where king and rook start and land, the squares
// that must be empty and those the king crosses and reaches, which no enemy piece may attack
// (nor the one it stands on, which is whether the side is in check). Every part of the core that
// castles reads them from here.
struct CastlingSquares {
    Square kingFrom, kingTo, rookFrom, rookTo;
    Bitboard mustBeEmpty;
    Bitboard kingPath;
};

constexpr CastlingSquares makeCastlingSquares(ColorType side, bool kingSide) {
    auto at = [side](Square whiteSquare) { return relativeSquare(side, whiteSquare); };
    auto setOf = [&](std::initializer_list<Square> squares) {
        Bitboard set;
        for (Square s : squares) set |= SquareMask[at(s)];
        return set;
    };
    if (kingSide) return {at(E1), at(G1), at(H1), at(F1), setOf({F1, G1}), setOf({F1, G1})};
    return {at(E1), at(C1), at(A1), at(D1), setOf({D1, C1, B1}), setOf({D1, C1})};
}

// [colour][0 king side, 1 queen side]
inline constexpr CastlingSquares CastlingTable[2][2] = {
    {makeCastlingSquares(Black, true), makeCastlingSquares(Black, false)},
    {makeCastlingSquares(White, true), makeCastlingSquares(White, false)},
};

constexpr const CastlingSquares& castlingSquares(ColorType side, bool kingSide) {
    return CastlingTable[side][kingSide ? 0 : 1];
}

// Whether a castle status still allows castling on that side.
constexpr bool castlingRight(CastleStatus status, bool kingSide) {
    return status == CanCastleBoth || status == (kingSide ? CanCastleKSide : CanCastleQSide);
}

// The castling move of side: the king's move of two squares.
constexpr Move castlingMove(ColorType side, bool kingSide) {
    const CastlingSquares& cs = castlingSquares(side, kingSide);
    return Move{cs.kingFrom, cs.kingTo, InvalidPiece, King, Empty, kingSide ? KCastle : QCastle,
                0,           0};
}
