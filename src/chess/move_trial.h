#pragma once

#include "chess/board.h"
#include "chess/castling.h"
#include "chess/move.h"
#include "chess/occupancy.h"
#include "chess/piece_sets.h"
#include "chess/slider_attacks.h"

// The bitboards that the attack lookups read, as they stand once a move is made, worked out
// without making it: the occupancy, the pieces of both sides and the mover's king square. Asking
// attackersOf on them answers whether the move leaves the mover's king attacked or gives check,
// as a copy of the board after doMove would. The move meets doMove's preconditions.
struct MoveTrial {
    Occupancy occupancy;
    PieceSets pieces;
    Square moverKing;
};

// The board's occupancy along one line once the piece on from has gone to to: what a lookup along
// that line reads after a plain move, without the other three occupancies.
inline Bitboard occupancyAfterAlong(const Board& b, Square from, Square to, Line line) {
    return occupancyAlong(b.occupancy, line).andNot(occupancyAlong(SquareOccupancy[from], line)) |
           occupancyAlong(SquareOccupancy[to], line);
}

// Whether one of `sliders`, pieces that move along `line`, sees sq along it once the piece on from
// has gone to to; never along Line::None, which holds no square. The occupancy after the move is
// read only when such a slider stands on the line.
inline bool sliderSeesAfterMove(const Board& b, Square sq, Line line, const Bitboard& sliders,
                                Square from, Square to) {
    if (!lineMask(sq, line).intersects(sliders)) return false;
    return lineBlockers(sq, line, occupancyAfterAlong(b, from, to, line)).intersects(sliders);
}

inline MoveTrial tryMove(const Board& b, const Move& m) {
    const ColorType c = b.sideToMove;
    const ColorType o = oppositeColor(c);
    MoveTrial t{b.occupancy, b.pieces, b.kingSquare[c]};
    auto carry = [&t, c](PieceType kind, Square from, Square to, PieceType arriving) {
        t.occupancy.remove(from);
        t.occupancy.add(to);
        t.pieces.flip(c, kind, SquareMask[from]);
        t.pieces.flip(c, arriving, SquareMask[to]);
    };
    if (m.moveType == KCastle || m.moveType == QCastle) {
        const CastlingSquares& cs = castlingSquares(c, m.moveType == KCastle);
        carry(King, cs.kingFrom, cs.kingTo, King);
        carry(Rook, cs.rookFrom, cs.rookTo, Rook);
        t.moverKing = cs.kingTo;
        return t;
    }
    if (m.capturedPiece != Empty) {
        const Square taken = m.moveType == EnPassant ? b.enPassantSquare[o] : m.to;
        // Every set but the king's: a king is never taken.
        for (PieceSet s : {PawnSet, KnightSet, BishopSet, RookSet})
            t.pieces.sets[s][o] = t.pieces.sets[s][o].andNot(SquareMask[taken]);
        if (m.moveType == EnPassant) t.occupancy.remove(taken);
    }
    const PieceType moved = m.movedPiece;
    carry(moved, m.from, m.to, m.moveType == Promotion ? m.promotion : moved);
    if (moved == King) t.moverKing = m.to;
    return t;
}
