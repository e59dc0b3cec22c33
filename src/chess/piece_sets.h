#pragma once

#include "chess/bitboard.h"
#include "chess/board.h"
#include "chess/types.h"

// The squares of one side's pieces as the attack lookups read them: rooks holds the rooks and
// queens, bishops the bishops and queens.
struct PieceSets {
    Bitboard pawns;
    Bitboard knights;
    Bitboard bishops;
    Bitboard rooks;
    Bitboard kings;
};

// The same sets of one side of a Board, by reference, to change them in place.
struct BoardSets {
    Bitboard& pawns;
    Bitboard& knights;
    Bitboard& bishops;
    Bitboard& rooks;
    Bitboard& kings;
};

inline PieceSets piecesOf(const Board& b, ColorType side) {
    return {b.pawns[side], b.knights[side], b.bishopMovers[side], b.rookMovers[side],
            b.kings[side]};
}

inline BoardSets setsOf(Board& b, ColorType side) {
    return {b.pawns[side], b.knights[side], b.bishopMovers[side], b.rookMovers[side],
            b.kings[side]};
}

// Flips the squares in the sets that hold a piece of the kind: a piece of that kind appears on
// them or leaves them. The one place that knows which sets a kind lives in.
template <class Sets>
inline void flipKind(Sets&& sets, PieceType kind, const Bitboard& squares) {
    switch (kind) {
        case Pawn:
            sets.pawns ^= squares;
            break;
        case Knight:
            sets.knights ^= squares;
            break;
        case Bishop:
            sets.bishops ^= squares;
            break;
        case Rook:
            sets.rooks ^= squares;
            break;
        case Queen:
            sets.rooks ^= squares;
            sets.bishops ^= squares;
            break;
        case King:
            sets.kings ^= squares;
            break;
        default:
            break;
    }
}

// The sets of side with only its pieces of one kind in them.
inline PieceSets onlyKind(const Board& b, ColorType side, PieceType kind) {
    const Bitboard& bishops = b.bishopMovers[side];
    const Bitboard& rooks = b.rookMovers[side];
    PieceSets s;
    switch (kind) {
        case Pawn:
            s.pawns = b.pawns[side];
            break;
        case Knight:
            s.knights = b.knights[side];
            break;
        case Bishop:
            s.bishops = bishops.andNot(rooks);
            break;
        case Rook:
            s.rooks = rooks.andNot(bishops);
            break;
        case Queen:
            s.rooks = s.bishops = bishops & rooks;
            break;
        case King:
            s.kings = b.kings[side];
            break;
        default:
            break;
    }
    return s;
}

// The squares of side's pieces of one kind.
inline Bitboard piecesOfKind(const Board& b, ColorType side, PieceType kind) {
    const PieceSets s = onlyKind(b, side, kind);
    return s.pawns | s.knights | s.bishops | s.rooks | s.kings;
}
