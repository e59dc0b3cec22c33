#include "chess/board.h"

#include "chess/geometry.h"
#include "chess/keys.h"

// Back-rank pieces by file 1..8 (entry 0 unused).
static constexpr PieceType BackRank[9] = {Empty, Rook,   Knight, Bishop, Queen,
                                          King,  Bishop, Knight, Rook};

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
        switch (RowOf[sq]) {
            case 1:
                contents[sq] = makePiece(BackRank[FileOf[sq]], Black);
                break;
            case 2:
                contents[sq] = makePiece(Pawn, Black);
                break;
            case 7:
                contents[sq] = makePiece(Pawn, White);
                break;
            case 8:
                contents[sq] = makePiece(BackRank[FileOf[sq]], White);
                break;
            default:
                contents[sq] = 0;
                break;
        }
    }
    enPassantSquare[Black] = enPassantSquare[White] = InvalidSquare;
    castleStatus[Black] = castleStatus[White] = CanCastleBoth;
    rebuild();
    if (!MaskRecords[63].mask.isEmpty()) initialPosition = new Board(*this);
}

void Board::rebuild() {
    for (int c = 0; c < 2; ++c) {
        pawns[c].clearAll();
        knights[c].clearAll();
        rookMovers[c].clearAll();
        bishopMovers[c].clearAll();
        kings[c].clearAll();
        occupied[c].clearAll();
    }
    allOccupied.clearAll();
    occupied90.clearAll();
    occupiedA1H8.clearAll();
    occupiedA8H1.clearAll();
    for (Square sq = 0; sq < 64; ++sq) {
        const Piece p = contents[sq];
        if (p == 0) continue;
        const ColorType c = colorOf(p);
        const MaskRecord& m = MaskRecords[sq];
        occupied[c] |= m.mask;
        allOccupied |= m.mask;
        occupiedA1H8 |= m.maskA1H8;
        occupiedA8H1 |= m.maskA8H1;
        occupied90 |= m.mask90;
        switch (typeOf(p)) {
            case Pawn:
                pawns[c] |= m.mask;
                break;
            case Knight:
                knights[c] |= m.mask;
                break;
            case Bishop:
                bishopMovers[c] |= m.mask;
                break;
            case Rook:
                rookMovers[c] |= m.mask;
                break;
            case Queen:
                rookMovers[c] |= m.mask;
                bishopMovers[c] |= m.mask;
                break;
            case King:
                kings[c] |= m.mask;
                kingSquare[c] = sq;
                break;
            default:
                break;
        }
    }
    hashCode = computeHashCode();
}

HashCode Board::computeHashCode() const {
    HashCode h;
    Bitboard all = occupied[White] | occupied[Black];
    for (Square sq = all.popFirst(); sq != InvalidSquare; sq = all.popFirst())
        h ^= PieceKeys[sq][contents[sq]];
    const Square e = enPassantSquare[oppositeColor(sideToMove)];
    h ^= EnPassantKeys[e == InvalidSquare ? 0 : e];
    h ^= BlackCastleKeys[castleStatus[Black]] ^ WhiteCastleKeys[castleStatus[White]];
    h.lo = (h.lo & ~1u) | (sideToMove == Black ? 1u : 0u);
    return h;
}
