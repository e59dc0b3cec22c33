#pragma once

#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/keys.h"
#include "chess/piece_sets.h"

// Putting, moving and removing one piece on a Board, keeping every representation of the
// position in step: the square contents, the sets of the piece's kind and colour, the four
// occupancies, the king square and the hash code.

// Flips sq in every bitboard that holds p: p appears on sq or leaves it. A king's square is set
// to sq either way; a king only ever leaves a square to arrive on another.
inline void flipPiece(Board& b, Piece p, Square sq) {
    const ColorType c = colorOf(p);
    const MaskRecord& m = MaskRecords[sq];
    flipKind(setsOf(b, c), typeOf(p), m.mask);
    if (typeOf(p) == King) b.kingSquare[c] = sq;
    b.occupied[c] ^= m.mask;
    b.allOccupied ^= m.mask;
    b.occupied90 ^= m.mask90;
    b.occupiedA1H8 ^= m.maskA1H8;
    b.occupiedA8H1 ^= m.maskA8H1;
}

// p arrives on the empty square sq.
inline void putPiece(Board& b, Square sq, Piece p) {
    b.contents[sq] = p;
    flipPiece(b, p, sq);
    b.hashCode ^= PieceKeys[sq][p];
}

// The piece on sq leaves the board (never a king).
inline void removePiece(Board& b, Square sq) {
    const Piece p = b.contents[sq];
    flipPiece(b, p, sq);
    b.hashCode ^= PieceKeys[sq][p];
    b.contents[sq] = 0;
}

// The piece on from goes to the empty square to.
inline void movePiece(Board& b, Square from, Square to) {
    const Piece p = b.contents[from];
    flipPiece(b, p, from);
    flipPiece(b, p, to);
    b.hashCode ^= PieceKeys[from][p] ^ PieceKeys[to][p];
    b.contents[to] = p;
    b.contents[from] = 0;
}
