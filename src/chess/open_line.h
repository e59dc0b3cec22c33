#pragma once

#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/line_blockers.h"

// Whether moving the side to move's piece from -> to lets an enemy rook, bishop or queen see the
// mover's king along the line through the king and from. When the side to move is not in check
// and the move is neither a king move nor an en passant capture, this is the whole of
// leavesKingAttacked: only the emptied square can open a line, the piece arriving on to can only
// block, and the piece taken there attacks no more. One line lookup instead of a full attack test.
inline bool opensLineToKing(const Board& b, Square from, Square to) {
    const ColorType o = oppositeColor(b.sideToMove);
    const Square king = b.kingSquare[b.sideToMove];
    const MaskRecord& mf = MaskRecords[from];
    const MaskRecord& mt = MaskRecords[to];
    const Bitboard keep = mt.clearMask;
    // A line that holds no enemy slider of its kind opens nothing; that spares most lookups.
    switch (Direction[king][from]) {
        case 0:
            return false;
        case 1:
        case -1: {
            const Bitboard rooks = b.rookMovers[o] & keep;
            return RankMask[RowOf[king]].intersects(rooks) &&
                   rankBlockers(king, (b.allOccupied & mf.clearMask) | mt.mask).intersects(rooks);
        }
        case 8:
        case -8: {
            const Bitboard rooks = b.rookMovers[o] & keep;
            return FileMask[FileOf[king]].intersects(rooks) &&
                   fileBlockers(king, (b.occupied90 & mf.clearMask90) | mt.mask90)
                       .intersects(rooks);
        }
        case 7:
        case -7: {
            const Bitboard bishops = b.bishopMovers[o] & keep;
            return DiagonalA1H8[king].intersects(bishops) &&
                   diagonalBlockersA1H8(king, (b.occupiedA1H8 & mf.clearMaskA1H8) | mt.maskA1H8)
                       .intersects(bishops);
        }
        default: {
            const Bitboard bishops = b.bishopMovers[o] & keep;
            return DiagonalA8H1[king].intersects(bishops) &&
                   diagonalBlockersA8H1(king, (b.occupiedA8H1 & mf.clearMaskA8H1) | mt.maskA8H1)
                       .intersects(bishops);
        }
    }
}
