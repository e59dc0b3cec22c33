/*
 * Finds a square's attackers from the board's current pieces and occupancy, and from them works
 * out check once, then caches it.
 */
#include "chess/attacks.h"

#include "chess/board.h"

bool Board::isAttacked(Square sq, ColorType side) const {
    // Stops InvalidSquare from indexing the attack tables; attackers() itself has no such guard.
    if (sq == InvalidSquare) return false;
    return !attackers(sq, side).isEmpty();
}

Bitboard Board::attackers(Square sq, ColorType side) const {
    return attackersOf(sq, side, pieces, occupancy);
}

CheckStatus Board::checkStatus() {
    if (cachedCheckStatus == CheckNotComputed)
        cachedCheckStatus =
            isAttacked(kingSquare[sideToMove], oppositeColor(sideToMove)) ? InCheck : NotInCheck;
    return cachedCheckStatus;
}
