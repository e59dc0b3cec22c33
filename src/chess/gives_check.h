#pragma once

#include "chess/attacks.h"
#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/move.h"
#include "chess/move_trial.h"
#include "chess/slider_attacks.h"

// Whether the move, made by the side to move, leaves the other side's king attacked: the check
// answer of the position after it, worked out on the bitboards of a trial.
inline bool givesCheckByTrial(const Board& b, const Move& m) {
    const MoveTrial t = tryMove(b, m);
    return !attackersOf(b.kingSquare[oppositeColor(b.sideToMove)], b.sideToMove, t.mover,
                        t.occupancy)
                .isEmpty();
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
    const PieceType moved = static_cast<PieceType>(m.movedPiece);
    if (moved == Pawn) {
        if (PawnAttacks[k][c].isSet(m.to)) return true;
    } else if (moved == Knight) {
        if (KnightAttacks[k].isSet(m.to)) return true;
    }
    const int toLine = Direction[k][m.to];
    const int fromLine = Direction[k][m.from];
    if (toLine == 0 && fromLine == 0) return false;
    PieceSets after = piecesOf(b, c);
    flipKind(after, moved, SquareMask[m.from] | SquareMask[m.to]);
    Occupancy occ = b.occupancy();
    occ.remove(m.from);
    occ.add(m.to);
    auto seesKing = [&](int d) {
        if (d == 0) return false;
        const Line line = lineOf(d);
        return !sliderAttackers(k, line, isStraight(line) ? after.rooks : after.bishops, occ)
                    .isEmpty();
    };
    return seesKing(toLine) || seesKing(fromLine);
}
