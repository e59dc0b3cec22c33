#include "chess/board.h"

#include "chess/geometry.h"
#include "chess/keys.h"
#include "chess/placement.h"

Board::Board() { reset(); }

// The initial position as the first full reset built it, once the geometry tables exist; every
// later reset copies it, which gives the same fields as setting the squares and rebuilding.
static const Board* initialPosition = nullptr;

void Board::reset() {
    if (initialPosition != nullptr) {
        *this = *initialPosition;
        return;
    }
    sideToMove = White;
    cachedCheckStatus = CheckNotComputed;
    for (Square sq = 0; sq < 64; ++sq) {
        // Each side's pieces on the first rank it sees, its pawns on the second.
        const ColorType side = RowOf[sq] <= 4 ? Black : White;
        const int rank = rankFor(sq, side);
        contents[sq] = rank == 1   ? makePiece(BackRank[FileOf[sq] - 1], side)
                       : rank == 2 ? makePiece(Pawn, side)
                                   : 0;
    }
    enPassantSquare[Black] = enPassantSquare[White] = InvalidSquare;
    castleStatus[Black] = castleStatus[White] = CanCastleBoth;
    rebuild();
    if (!MaskRecords[63].mask.isEmpty()) initialPosition = new Board(*this);
}

void Board::rebuild() {
    for (int c = 0; c < 2; ++c) {
        pawns[c] = knights[c] = rookMovers[c] = bishopMovers[c] = kings[c] = Bitboard{};
        occupied[c] = Bitboard{};
    }
    allOccupied = occupied90 = occupiedA1H8 = occupiedA8H1 = Bitboard{};
    // Each piece put on the emptied bitboards; the hash code is then computed afresh.
    for (Square sq = 0; sq < 64; ++sq)
        if (contents[sq] != 0) putPiece(*this, sq, contents[sq]);
    hashCode = computeHashCode();
}

HashCode Board::computeHashCode() const {
    HashCode h;
    Bitboard all = occupied[White] | occupied[Black];
    for (Square sq = all.popFirst(); sq != InvalidSquare; sq = all.popFirst())
        h ^= PieceKeys[sq][contents[sq]];
    h ^= EnPassantStateKeys[enPassantSquare[oppositeColor(sideToMove)]];
    h ^= BlackCastleKeys[castleStatus[Black]] ^ WhiteCastleKeys[castleStatus[White]];
    return h.withSideToMove(sideToMove == Black);
}
