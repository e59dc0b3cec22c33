#pragma once

#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/move.h"
#include "chess/move_trial.h"
#include "chess/piece_sets.h"
#include "chess/slider_attacks.h"

// Whether a move leaves the mover's own king attacked, answered from the little that the move
// changes. Inline: the SAN reader asks for every move it reads.

// Out of check, a piece other than the king that takes nothing but what stands on its destination
// (no en passant) can only expose its king along the line it leaves: the piece arriving can only
// block, and the piece taken attacks no more.
inline bool opensLineToKing(const Board& b, const Move& m) {
    const ColorType o = oppositeColor(b.sideToMove);
    const Square king = b.kingSquare[b.sideToMove];
    // Mostly no enemy slider stands on the line through the king and the origin, a line it moves
    // along (a piece taken on the destination attacks no more), and then the line needs no lookup.
    const SharedLine& shared = SharedLines[king][m.from];
    if (((shared.rookLine & b.pieces.rookMovers(o)) |
         (shared.bishopLine & b.pieces.bishopMovers(o)))
            .andNot(SquareMask[m.to])
            .isEmpty())
        return false;
    const Line line = LineBetween[king][m.from];
    const Bitboard sliders = b.pieces.alongLine(line, o).andNot(SquareMask[m.to]);
    return sliderSeesAfterMove(b, king, line, sliders, m.from, m.to);
}

// A king's step (no castling) leaves the king attacked when an enemy piece attacks its
// destination once the king has left its square. Out of line, as the trial below: the lookups of
// every kind would crowd the registers of the one-line road.
bool kingStepAttacked(const Board& board, const Move& move);

// The answer of every other move (in check, en passant, castling), from the bitboards of a trial.
bool leavesKingAttackedByTrial(const Board& board, const Move& move);

// Whether making the move would leave the mover's own king attacked, as a trial doMove on a copy
// followed by isAttacked would tell, but without copying the board. The move meets isLegal's
// terms; inCheck is whether the side to move is in check.
inline bool leavesKingAttacked(const Board& b, const Move& m, bool inCheck) {
    if (m.movedPiece == King && m.moveType == Normal) return kingStepAttacked(b, m);
    if (!inCheck && m.moveType != EnPassant) return opensLineToKing(b, m);
    return leavesKingAttackedByTrial(b, m);
}
