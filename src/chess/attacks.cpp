#include "chess/attack_test.h"
#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/line_blockers.h"

int Board::isAttacked(Square sq, ColorType side) const {
    if (sq == InvalidSquare) return 0;
    return squareAttacked(sq, side, pawns[side], knights[side], kings[side], rookMovers[side],
                          bishopMovers[side], allOccupied, occupied90, occupiedA1H8, occupiedA8H1);
}

Bitboard Board::attackers(Square sq, ColorType side) const {
    Bitboard result = (PawnAttacks[sq][side] & pawns[side]) | (KnightAttacks[sq] & knights[side]) |
                      (KingAttacks[sq] & kings[side]);
    const Bitboard& rooks = rookMovers[side];
    if (RankMask[RowOf[sq]].intersects(rooks)) result |= rankBlockers(sq, allOccupied) & rooks;
    if (FileMask[FileOf[sq]].intersects(rooks)) result |= fileBlockers(sq, occupied90) & rooks;
    const Bitboard& bishops = bishopMovers[side];
    if (DiagonalA1H8[sq].intersects(bishops))
        result |= diagonalBlockersA1H8(sq, occupiedA1H8) & bishops;
    if (DiagonalA8H1[sq].intersects(bishops))
        result |= diagonalBlockersA8H1(sq, occupiedA8H1) & bishops;
    return result;
}

CheckStatus Board::checkStatus() {
    if (cachedCheckStatus == CheckNotComputed)
        cachedCheckStatus =
            isAttacked(kingSquare[sideToMove], oppositeColor(sideToMove)) ? InCheck : NotInCheck;
    return cachedCheckStatus;
}
