#pragma once

#include "chess/board.h"
#include "chess/keys.h"
#include "chess/occupancy.h"
#include "chess/piece_sets.h"

// Putting, moving and removing one piece on a Board, keeping every representation of the
// position in step: the square contents, the sets of the piece's kind and colour, the four
// occupancies, the king square and the hash code.

// Flips the squares (given in the four coordinates) in every bitboard that holds p: p appears on
// them or leaves them.
inline void flipPiece(Board& b, Piece p, const Occupancy& squares) {
    const ColorType c = colorOf(p);
    const PieceType kind = typeOf(p);
    flipKind(b, c, kind, squares.all);
    b.occupied[c] ^= squares.all;
    b.allOccupied ^= squares.all;
    b.occupied90 ^= squares.r90;
    b.occupiedA1H8 ^= squares.a1h8;
    b.occupiedA8H1 ^= squares.a8h1;
}

// p arrives on the empty square sq.
inline void putPiece(Board& b, Square sq, Piece p) {
    flipPiece(b, p, Occupancy::of(sq));
    if (typeOf(p) == King) b.kingSquare[colorOf(p)] = sq;
    b.hashCode ^= PieceKeys[sq][p];
    b.contents[sq] = p;
}

// The piece on sq leaves the board (never a king).
inline void removePiece(Board& b, Square sq) {
    const Piece p = b.contents[sq];
    flipPiece(b, p, Occupancy::of(sq));
    b.hashCode ^= PieceKeys[sq][p];
    b.contents[sq] = 0;
}

// The piece on from goes to the empty square to.
inline void movePiece(Board& b, Square from, Square to) {
    const Piece p = b.contents[from];
    flipPiece(b, p, Occupancy::of(from) ^ Occupancy::of(to));
    if (typeOf(p) == King) b.kingSquare[colorOf(p)] = to;
    b.hashCode ^= PieceKeys[from][p] ^ PieceKeys[to][p];
    b.contents[to] = p;
    b.contents[from] = 0;
}
