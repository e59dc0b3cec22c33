#pragma once

#include "chess/attack_test.h"
#include "chess/board.h"
#include "chess/geometry.h"

// Whether moving the side to move's piece from -> to lets an enemy rook, bishop or queen see the
// mover's king along the line through the king and from. When the side to move is not in check
// and the move is neither a king move nor an en passant capture, this is the whole of
// leavesKingAttacked: only the emptied square can open a line, the piece arriving on to can only
// block, and the piece taken there attacks no more. One line instead of a full attack test.
inline bool opensLineToKing(const Board& b, Square from, Square to) {
    const Square king = b.kingSquare[b.sideToMove];
    const int d = Direction[king][from];
    if (d == 0) return false;
    const ColorType o = oppositeColor(b.sideToMove);
    const Bitboard keep = MaskRecords[to].clearMask;
    TrialOccupancy occ{b.allOccupied, b.occupied90, b.occupiedA1H8, b.occupiedA8H1};
    occ.remove(from);
    occ.add(to);
    return lineAttacked(king, d, b.rookMovers[o] & keep, b.bishopMovers[o] & keep, occ);
}
