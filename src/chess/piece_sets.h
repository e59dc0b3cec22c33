#pragma once

#include <array>

#include "chess/bitboard.h"
#include "chess/lines.h"
#include "chess/types.h"

// The five sets of a side's pieces that the attack lookups read, by kind: the rook set holds the
// rooks and queens, the bishop set the bishops and queens.
enum PieceSet : uint8_t { PawnSet, KnightSet, BishopSet, RookSet, KingSet };

// The set that holds each kind, by PieceType; a queen also stands in the bishop set. This header
// is the one place that knows which sets a kind lives in.
inline constexpr PieceSet SetOfKind[8] = {PawnSet, PawnSet, KnightSet, BishopSet,
                                          RookSet, RookSet, KingSet,   PawnSet};

// The set of the sliders that move along each line, by Line: the rook movers along ranks and
// files, the bishop movers along diagonals. A table read, not a branch on the line. Along
// Line::None, where every set is empty, any set does.
inline constexpr PieceSet SetAlong[5] = {RookSet, RookSet, BishopSet, BishopSet, RookSet};

// Both sides' five sets, by set and colour, kept by a Board or worked out for a trial move. The
// colour is the inner index, so that a set of a side known only at run time is one address away
// from the record.
struct PieceSets {
    Bitboard sets[5][2];

    constexpr const Bitboard& pawns(ColorType c) const { return sets[PawnSet][c]; }
    constexpr const Bitboard& knights(ColorType c) const { return sets[KnightSet][c]; }
    constexpr const Bitboard& bishopMovers(ColorType c) const { return sets[BishopSet][c]; }
    constexpr const Bitboard& rookMovers(ColorType c) const { return sets[RookSet][c]; }
    constexpr const Bitboard& kings(ColorType c) const { return sets[KingSet][c]; }

    // The sliders of side c that move along the line.
    constexpr const Bitboard& alongLine(Line line, ColorType c) const {
        return sets[SetAlong[static_cast<int>(line)]][c];
    }

    // The squares of side c's pieces of one kind. Bishops are the bishop movers that are no rook
    // movers, rooks the other way round, queens both.
    constexpr Bitboard ofKind(PieceType kind, ColorType c) const {
        switch (kind) {
            case Bishop:
                return bishopMovers(c).andNot(rookMovers(c));
            case Rook:
                return rookMovers(c).andNot(bishopMovers(c));
            case Queen:
                return bishopMovers(c) & rookMovers(c);
            default:
                return sets[SetOfKind[kind]][c];
        }
    }

    // Flips the squares in every set of side c that holds a piece of the kind: such a piece
    // appears on them or leaves them. One table read for the kind's set.
    constexpr void flip(ColorType c, PieceType kind, const Bitboard& squares) {
        sets[SetOfKind[kind]][c] ^= squares;
        if (kind == Queen) sets[BishopSet][c] ^= squares;
    }
};
