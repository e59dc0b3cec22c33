#pragma once

#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/line_blockers.h"

// The squares of colour's pieces of one kind that could move to sq by the movement rules alone:
// exactly the squares of piecesReaching (board, sq, colour) that hold such a piece, as a set.
// The SAN reader and writer look only at the pieces of the kind a move names, and the attack
// tables give those in a few word operations instead of walking every ray.
inline Bitboard reachingOfKind(const Board& b, Square sq, ColorType colour, PieceType kind) {
    switch (kind) {
        case Pawn: {
            Bitboard out;
            const Piece pawn = makePiece(Pawn, colour);
            auto holds = [&](Square s) { return s >= 0 && s <= 63 && b.contents[s] == pawn; };
            if (b.contents[sq] == 0) {
                const Square behind = colour == White ? sq + 8 : sq - 8;
                if (holds(behind)) out.set(behind);
                if (rankFor(sq, colour) == 4 && b.contents[behind] == 0) {
                    const Square twoBehind = colour == White ? sq + 16 : sq - 16;
                    if (holds(twoBehind)) out.set(twoBehind);
                }
            } else if (rankFor(sq, colour) != 1) {
                if (colour == White) {
                    if (FileOf[sq] != 8 && holds(sq + 9)) out.set(sq + 9);
                    if (FileOf[sq] != 1 && holds(sq + 7)) out.set(sq + 7);
                } else {
                    if (FileOf[sq] != 1 && holds(sq - 9)) out.set(sq - 9);
                    if (FileOf[sq] != 8 && holds(sq - 7)) out.set(sq - 7);
                }
            }
            return out;
        }
        case Knight:
            return KnightAttacks[sq] & b.knights[colour];
        case King:
            return KingAttacks[sq] & b.kings[colour];
        case Bishop:
        case Rook:
        case Queen: {
            // The nearest occupied square of each ray is a line blocker of sq; bishops are the
            // bishop movers that are no rook movers, rooks the other way round, queens both.
            const Bitboard diagonal =
                diagonalBlockersA1H8(sq, b.occupiedA1H8) | diagonalBlockersA8H1(sq, b.occupiedA8H1);
            const Bitboard straight =
                rankBlockers(sq, b.allOccupied) | fileBlockers(sq, b.occupied90);
            const Bitboard& bishops = b.bishopMovers[colour];
            const Bitboard& rooks = b.rookMovers[colour];
            if (kind == Bishop) return diagonal & bishops.andNot(rooks);
            if (kind == Rook) return straight & rooks.andNot(bishops);
            return ((diagonal & bishops) | (straight & rooks)) & bishops & rooks;
        }
        default:
            return Bitboard{};
    }
}
