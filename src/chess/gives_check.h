#pragma once

#include "chess/attack_test.h"
#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/move.h"

// Whether the move, made by the side to move, leaves the other side's king attacked: the
// check answer that a copy of the board would give after doMove, worked out on the mover's
// piece sets and the occupancies, which are all the attack test reads. The move meets doMove's
// preconditions. SAN output asks this for every move and copies the board only for a check.
inline bool givesCheck(const Board& b, const Move& m) {
    const ColorType c = b.sideToMove;
    const ColorType o = oppositeColor(c);
    TrialOccupancy occ{b.allOccupied, b.occupied90, b.occupiedA1H8, b.occupiedA8H1};
    Bitboard pawns = b.pawns[c], knights = b.knights[c], kings = b.kings[c];
    Bitboard rooks = b.rookMovers[c], bishops = b.bishopMovers[c];

    if (m.moveType == KCastle || m.moveType == QCastle) {
        const bool kside = m.moveType == KCastle;
        const Square k = b.kingSquare[c];
        const Square rookFrom = kside ? k + 3 : k - 4;
        const Square rookTo = kside ? k + 1 : k - 1;
        const Square kingTo = kside ? k + 2 : k - 2;
        occ.remove(k);
        occ.remove(rookFrom);
        occ.add(kingTo);
        occ.add(rookTo);
        kings = (kings & MaskRecords[k].clearMask) | MaskRecords[kingTo].mask;
        rooks = (rooks & MaskRecords[rookFrom].clearMask) | MaskRecords[rookTo].mask;
    } else {
        const Bitboard fromMask = MaskRecords[m.from].mask;
        const Bitboard toMask = MaskRecords[m.to].mask;
        const Bitboard toggle = fromMask | toMask;
        switch (m.movedPiece) {
            case Pawn:
                pawns = pawns.andNot(fromMask);
                if (m.moveType != Promotion) {
                    pawns |= toMask;
                } else if (m.promotion == Knight) {
                    knights |= toMask;
                } else if (m.promotion == Bishop) {
                    bishops |= toMask;
                } else if (m.promotion == Rook) {
                    rooks |= toMask;
                } else {
                    rooks |= toMask;
                    bishops |= toMask;
                }
                break;
            case Knight:
                knights ^= toggle;
                break;
            case Bishop:
                bishops ^= toggle;
                break;
            case Rook:
                rooks ^= toggle;
                break;
            case Queen:
                rooks ^= toggle;
                bishops ^= toggle;
                break;
            default:
                kings ^= toggle;
                break;
        }
        if (m.moveType == EnPassant && m.capturedPiece == Pawn) occ.remove(b.enPassantSquare[o]);
        occ.remove(m.from);
        occ.add(m.to);
    }
    return squareAttacked(b.kingSquare[o], c, pawns, knights, kings, rooks, bishops, occ.all,
                          occ.r90, occ.a1h8, occ.a8h1) != 0;
}
