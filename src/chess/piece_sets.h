#pragma once

#include <array>

#include "chess/bitboard.h"
#include "chess/board.h"
#include "chess/slider_attacks.h"
#include "chess/types.h"

// The five sets of one side's pieces that the attack lookups read, by kind: the rook set holds
// the rooks and queens, the bishop set the bishops and queens.
enum PieceSet : int { PawnSet, KnightSet, BishopSet, RookSet, KingSet };

// The set that holds each kind; a queen also stands in the bishop set. This header is the one place
// that knows which sets a kind lives in.
inline constexpr PieceSet SetOfKind[8] = {PawnSet, PawnSet, KnightSet, BishopSet,
                                          RookSet, RookSet, KingSet,   PawnSet};

// Flips the squares in every set, reached through setOf(PieceSet), that holds a piece of the
// kind: such a piece appears on them or leaves them.
template <class SetOf>
inline void flipKind(SetOf setOf, PieceType kind, const Bitboard& squares) {
    setOf(SetOfKind[kind]) ^= squares;
    if (kind == Queen) setOf(BishopSet) ^= squares;
}

// One side's five sets, taken from a Board or worked out for a trial move.
struct PieceSets {
    Bitboard sets[5];

    const Bitboard& pawns() const { return sets[PawnSet]; }
    const Bitboard& knights() const { return sets[KnightSet]; }
    const Bitboard& bishops() const { return sets[BishopSet]; }
    const Bitboard& rooks() const { return sets[RookSet]; }
    const Bitboard& kings() const { return sets[KingSet]; }

    void flip(PieceType kind, const Bitboard& squares) {
        flipKind([this](PieceSet s) -> Bitboard& { return sets[s]; }, kind, squares);
    }
};

// The Board's array of each set, by colour.
inline constexpr Bitboard (Board::*BoardSet[5])[2] = {
    &Board::pawns, &Board::knights, &Board::bishopMovers, &Board::rookMovers, &Board::kings};

// The Board's array of the set that holds each kind, by PieceType: one table read where a piece of
// any kind arrives or leaves (a queen also stands in the bishop movers).
inline constexpr std::array<Bitboard (Board::*)[2], 8> BoardSetOfKind = [] {
    std::array<Bitboard(Board::*)[2], 8> t{};
    for (int kind = 0; kind < 8; ++kind) t[kind] = BoardSet[SetOfKind[kind]];
    return t;
}();

// flipKind on one side's sets of a Board, with one table read for the kind's set.
inline void flipKind(Board& b, ColorType c, PieceType kind, const Bitboard& squares) {
    (b.*BoardSetOfKind[kind])[c] ^= squares;
    if (kind == Queen) b.bishopMovers[c] ^= squares;
}

inline PieceSets piecesOf(const Board& b, ColorType side) {
    PieceSets s;
    for (int i = 0; i < 5; ++i) s.sets[i] = (b.*BoardSet[i])[side];
    return s;
}

// The squares of side's pieces of one kind. Bishops are the bishop movers that are no rook
// movers, rooks the other way round, queens both.
inline Bitboard piecesOfKind(const Board& b, ColorType side, PieceType kind) {
    const Bitboard& bishops = b.bishopMovers[side];
    const Bitboard& rooks = b.rookMovers[side];
    switch (kind) {
        case Bishop:
            return bishops.andNot(rooks);
        case Rook:
            return rooks.andNot(bishops);
        case Queen:
            return bishops & rooks;
        default:
            return (b.*BoardSet[SetOfKind[kind]])[side];
    }
}

// The Board's array of the sliders that move along each line, by Line: the rook movers along
// ranks and files, the bishop movers along diagonals. A table read, not a branch on the line.
// Along Line::None, where every set is empty, any array does.
inline constexpr Bitboard (Board::*SlidersAlong[5])[2] = {&Board::rookMovers, &Board::rookMovers,
                                                          &Board::bishopMovers,
                                                          &Board::bishopMovers, &Board::rookMovers};

inline const Bitboard& slidersAlong(const Board& b, ColorType side, Line line) {
    return (b.*SlidersAlong[static_cast<int>(line)])[side];
}

// The Board's occupancy that the lookups along each line read, by Line (see OccupancyAlong).
inline constexpr Bitboard Board::*BoardOccupancyAlong[5] = {
    &Board::allOccupied, &Board::occupied90, &Board::occupiedA1H8, &Board::occupiedA8H1,
    &Board::allOccupied};

inline const Bitboard& occupancyAlong(const Board& b, Line line) {
    return b.*BoardOccupancyAlong[static_cast<int>(line)];
}
