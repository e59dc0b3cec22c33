#pragma once

#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/line_blockers.h"

// The squares of colour's pieces of one kind. Bishops are the bishop movers that are no rook
// movers, rooks the other way round, queens both.
inline Bitboard piecesOfKind(const Board& b, ColorType colour, PieceType kind) {
    const Bitboard& bishops = b.bishopMovers[colour];
    const Bitboard& rooks = b.rookMovers[colour];
    switch (kind) {
        case Pawn:
            return b.pawns[colour];
        case Knight:
            return b.knights[colour];
        case Bishop:
            return bishops.andNot(rooks);
        case Rook:
            return rooks.andNot(bishops);
        case Queen:
            return bishops & rooks;
        case King:
            return b.kings[colour];
        default:
            return Bitboard{};
    }
}

// The squares of colour's pieces of one kind that could move to sq by the movement rules alone:
// exactly the squares of piecesReaching (board, sq, colour) that hold such a piece, as a set.
// The SAN reader and writer look only at the pieces of the kind a move names, and the attack
// tables give those in a few word operations instead of walking every ray.
inline Bitboard reachingOfKind(const Board& b, Square sq, ColorType colour, PieceType kind) {
    switch (kind) {
        case Pawn: {
            // A capture comes from the squares a pawn attacks sq from (none for the side's first
            // rank); a move onto an empty square from one or, from the start rank, two behind.
            const Bitboard& own = b.pawns[colour];
            if (b.contents[sq] != 0) return PawnAttacks[sq][colour] & own;
            const Square behind = colour == White ? sq + 8 : sq - 8;
            if (behind < 0 || behind > 63) return Bitboard{};
            Bitboard out = own & SquareMask[behind];
            if (rankFor(sq, colour) == 4 && b.contents[behind] == 0)
                out |= own & SquareMask[colour == White ? sq + 16 : sq - 16];
            return out;
        }
        case Knight:
            return KnightAttacks[sq] & b.knights[colour];
        case King:
            return KingAttacks[sq] & b.kings[colour];
        // The nearest occupied square of each ray is a line blocker of sq; each kind looks up
        // only the lines it moves along.
        case Bishop:
            return (diagonalBlockersA1H8(sq, b.occupiedA1H8) |
                    diagonalBlockersA8H1(sq, b.occupiedA8H1)) &
                   piecesOfKind(b, colour, Bishop);
        case Rook:
            return (rankBlockers(sq, b.allOccupied) | fileBlockers(sq, b.occupied90)) &
                   piecesOfKind(b, colour, Rook);
        case Queen:
            return (diagonalBlockersA1H8(sq, b.occupiedA1H8) |
                    diagonalBlockersA8H1(sq, b.occupiedA8H1) | rankBlockers(sq, b.allOccupied) |
                    fileBlockers(sq, b.occupied90)) &
                   piecesOfKind(b, colour, Queen);
        default:
            return Bitboard{};
    }
}
