#pragma once

#include "chess/attack_test.h"
#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/move.h"

// Whether the move, made by the side to move, leaves the other side's king attacked: the
// check answer that a copy of the board would give after doMove, worked out on the mover's
// piece sets and the occupancies, which are all the attack test reads. The move meets doMove's
// preconditions.
inline bool givesCheckByTrial(const Board& b, const Move& m) {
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

// givesCheckByTrial's answer for a position in which the side not to move is not in check, as in
// every position of a legal game. Only the lines through the other king that hold the origin or
// the destination can change, so a plain move asks its piece's own attack and those two lines;
// castling, en passant and promotions take the trial. SAN output asks this for every move and
// copies the board only for a check.
inline bool givesCheck(const Board& b, const Move& m) {
    if (m.moveType != Normal) return givesCheckByTrial(b, m);
    const ColorType c = b.sideToMove;
    const Square k = b.kingSquare[oppositeColor(c)];
    const MaskRecord& mf = MaskRecords[m.from];
    const MaskRecord& mt = MaskRecords[m.to];
    Bitboard rooks = b.rookMovers[c], bishops = b.bishopMovers[c];
    switch (m.movedPiece) {
        case Pawn:
            if (PawnAttacks[k][c].intersects(mt.mask)) return true;
            break;
        case Knight:
            if (KnightAttacks[k].intersects(mt.mask)) return true;
            break;
        case Bishop:
            bishops ^= mf.mask | mt.mask;
            break;
        case Rook:
            rooks ^= mf.mask | mt.mask;
            break;
        case Queen:
            rooks ^= mf.mask | mt.mask;
            bishops ^= mf.mask | mt.mask;
            break;
        default:
            break;
    }
    const int toLine = Direction[k][m.to];
    const int fromLine = Direction[k][m.from];
    if (toLine == 0 && fromLine == 0) return false;
    TrialOccupancy occ{b.allOccupied, b.occupied90, b.occupiedA1H8, b.occupiedA8H1};
    occ.remove(m.from);
    occ.add(m.to);
    return (toLine != 0 && lineAttacked(k, toLine, rooks, bishops, occ)) ||
           (fromLine != 0 && lineAttacked(k, fromLine, rooks, bishops, occ));
}
