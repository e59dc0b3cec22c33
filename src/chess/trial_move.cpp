/*
 * Tells whether a move leaves the mover's king attacked, without changing the board passed in. The
 * quick way loads the opponent's piece sets and the occupancies into an AttackScene, edits them
 * with square masks and runs the attack test on the result. The slow way plays the move on a whole
 * copy, and both must agree.
 */
#include "chess/trial_move.h"

#include "chess/attack_test.h"
#include "chess/geometry.h"
#include "chess/make_move.h"

// Leaves allOccupied alone: kingSafeAfter builds that field from the two sides' sets at the end.
static inline void removeSquare(AttackScene& s, const MaskRecord& m) {
    s.occupied90 &= m.clearMask90;
    s.occupiedA1H8 &= m.clearMaskA1H8;
    s.occupiedA8H1 &= m.clearMaskA8H1;
}

static inline void addSquare(AttackScene& s, const MaskRecord& m) {
    s.occupied90 |= m.mask90;
    s.occupiedA1H8 |= m.maskA1H8;
    s.occupiedA8H1 |= m.maskA8H1;
}

// Each step below is the step of doMove that changes a field the attack test reads: the
// occupancies of both sides, the opponent's piece sets and the mover's king square.
int kingSafeAfter(const Board& b, const Move& move) {
    const ColorType c = b.sideToMove;
    const ColorType o = oppositeColor(c);
    AttackScene s{b.pawns[o], b.knights[o], b.kings[o],     b.rookMovers[o], b.bishopMovers[o],
                  Bitboard{}, b.occupied90, b.occupiedA1H8, b.occupiedA8H1};
    Bitboard ownOccupied = b.occupied[c];
    Bitboard otherOccupied = b.occupied[o];
    Square king = b.kingSquare[c];

    if (move.moveType == KCastle || move.moveType == QCastle) {
        const bool kside = move.moveType == KCastle;
        // With the king on e1 (60), the rook goes from 63 to 61 or from 56 to 59, and the king to
        // 62 or 58.
        const Square rookFrom = kside ? king + 3 : king - 4;
        const Square rookTo = kside ? king + 1 : king - 1;
        const Square kingTo = kside ? king + 2 : king - 2;
        const MaskRecord& mk = MaskRecords[king];
        const MaskRecord& mkt = MaskRecords[kingTo];
        const MaskRecord& mrf = MaskRecords[rookFrom];
        const MaskRecord& mrt = MaskRecords[rookTo];
        ownOccupied = (ownOccupied & mk.clearMask & mrf.clearMask) | mkt.mask | mrt.mask;
        removeSquare(s, mk);
        removeSquare(s, mrf);
        addSquare(s, mkt);
        addSquare(s, mrt);
        king = kingTo;
    } else {
        const MaskRecord& mf = MaskRecords[move.from];
        const MaskRecord& mt = MaskRecords[move.to];
        // Whatever is none of these five kinds is the king, so the square to test moves with it.
        if (move.movedPiece != Pawn && move.movedPiece != Knight && move.movedPiece != Bishop &&
            move.movedPiece != Rook && move.movedPiece != Queen)
            king = move.to;
        if (move.capturedPiece != Empty) {
            // A pawn taken en passant does not stand on move.to, so its square comes from the
            // opponent's enPassantSquare.
            const Square cs = move.moveType == EnPassant ? b.enPassantSquare[o] : move.to;
            const MaskRecord& mc = MaskRecords[cs];
            otherOccupied &= mc.clearMask;
            switch (move.capturedPiece) {
                case Pawn:
                    s.pawns &= mc.clearMask;
                    // Only here does the captured square end up empty. In other captures the mover
                    // lands on it, so the rotated occupancies keep its bit.
                    if (move.moveType == EnPassant) removeSquare(s, mc);
                    break;
                case Knight:
                    s.knights &= mc.clearMask;
                    break;
                case Bishop:
                    s.bishopMovers &= mc.clearMask;
                    break;
                case Rook:
                    s.rookMovers &= mc.clearMask;
                    break;
                case Queen:
                    // A queen stands in both slider sets; left in one, it would still give check
                    // along those lines after being taken.
                    s.rookMovers &= mc.clearMask;
                    s.bishopMovers &= mc.clearMask;
                    break;
                default:
                    break;
            }
        }
        ownOccupied = (ownOccupied & mf.clearMask) | mt.mask;
        removeSquare(s, mf);
        addSquare(s, mt);
    }
    s.allOccupied = ownOccupied | otherOccupied;
    // Without a king there is nothing to attack, and the lookups must not be indexed with
    // InvalidSquare.
    if (king == InvalidSquare) return 1;
    return attackedInScene(s, king, o) ? 0 : 1;
}

int kingSafeAfterByCopy(const Board& board, const Move& move) {
    Board trial = board;
    doMove(trial, move);
    // The mover's colour comes from board, since doMove has passed the turn in trial, whose
    // sideToMove is now the attacking side.
    return trial.isAttacked(trial.kingSquare[board.sideToMove], trial.sideToMove) ? 0 : 1;
}
