#pragma once

#include "chess/attacks.h"
#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/move.h"
#include "chess/move_trial.h"
#include "chess/piece_sets.h"
#include "chess/slider_attacks.h"

// Whether the move, made by the side to move, leaves the other side's king attacked: the check
// answer of the position after it, worked out on the bitboards of a trial.
inline bool givesCheckByTrial(const Board& b, const Move& m) {
    const MoveTrial t = tryMove(b, m);
    return !attackersOf(b.kingSquare[oppositeColor(b.sideToMove)], b.sideToMove, t.pieces,
                        t.occupancy)
                .isEmpty();
}

// Whether, after a plain move, a slider of the mover sees the other king k along the line (none
// along Line::None). Whether the moving piece moves along it follows no pattern from one move to
// the next, so it is a mask rather than a branch; the one branch, on a line that holds such a
// slider, is seldom taken.
inline bool lineGivesCheck(const Board& b, const Move& m, Square k, Line line) {
    const Bitboard moved = (SquareMask[m.from] | SquareMask[m.to]) &
                           MovesAlongMask[m.movedPiece][static_cast<int>(line)];
    const Bitboard sliders = b.pieces.alongLine(line, b.sideToMove) ^ moved;
    return sliderSeesAfterMove(b, k, line, sliders, m.from, m.to);
}

// givesCheckByTrial's answer for a position in which the side not to move is not in check, as in
// every position of a legal game. Only the lines through the other king that hold the origin or
// the destination can change, so a plain move asks its piece's own attack and those two lines;
// castling, en passant and promotions take the trial. The replay asks this once for every move
// and hands the answer to the check mark and to the next position.
inline bool givesCheck(const Board& b, const Move& m) {
    if (m.moveType != Normal) return givesCheckByTrial(b, m);
    const ColorType c = b.sideToMove;
    const Square k = b.kingSquare[oppositeColor(c)];
    // The moving piece's own step attack (a pawn's, a knight's or a king's; none for a slider),
    // one read without a branch on the kind.
    const bool stepCheck = StepAttackers[c][m.movedPiece][k].isSet(m.to);
    // The mover's sliders once the move is made. Only one that stands on the line through k and
    // the destination or the origin, a line it moves along, can have come to see k; mostly there
    // is none, and then neither line needs a lookup.
    const Bitboard moved = SquareMask[m.from] | SquareMask[m.to];
    const Bitboard rooks = b.pieces.rookMovers(c) ^
                           (moved & MovesAlongMask[m.movedPiece][static_cast<int>(Line::Rank)]);
    const Bitboard bishops = b.pieces.bishopMovers(c) ^
                             (moved & MovesAlongMask[m.movedPiece][static_cast<int>(Line::A1H8)]);
    const SharedLine& toLine = SharedLines[k][m.to];
    const SharedLine& fromLine = SharedLines[k][m.from];
    if (!(((toLine.rookLine | fromLine.rookLine) & rooks) |
          ((toLine.bishopLine | fromLine.bishopLine) & bishops))
             .isEmpty()) {
        // The lines' own answers are cheap, so both are taken and joined as integers, without a
        // branch.
        return (int{stepCheck} | int{lineGivesCheck(b, m, k, LineBetween[k][m.to])} |
                int{lineGivesCheck(b, m, k, LineBetween[k][m.from])}) != 0;
    }
    return stepCheck;
}
