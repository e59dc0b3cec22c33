#pragma once

#include "chess/board.h"
#include "chess/keys.h"
#include "chess/occupancy.h"
#include "chess/piece_sets.h"

// Putting, moving and removing one piece on a Board, keeping every representation of the
// position in step: the square contents, the sets of the piece's kind and colour, the four
// occupancies, the king square and the hash code.

// Flips squares in every bitboard that holds p: `squares` in the sets of its kind and side,
// `occupancy` (in the four coordinates) in the four occupancies. p appears on them or leaves
// them; where it takes a piece, the occupancies keep the square.
inline void flipPiece(Board& b, Piece p, const Bitboard& squares, const Occupancy& occupancy) {
    const ColorType c = colorOf(p);
    flipKind(b, c, typeOf(p), squares);
    b.occupied[c] ^= squares;
    b.allOccupied ^= occupancy.all;
    b.occupied90 ^= occupancy.r90;
    b.occupiedA1H8 ^= occupancy.a1h8;
    b.occupiedA8H1 ^= occupancy.a8h1;
}

inline void flipPiece(Board& b, Piece p, const Occupancy& squares) {
    flipPiece(b, p, squares.all, squares);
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

// The piece on from goes to to, its sets changing on `squares` and the occupancies by
// `occupancy` (see flipPiece).
inline void shiftPiece(Board& b, Square from, Square to, const Bitboard& squares,
                       const Occupancy& occupancy) {
    const Piece p = b.contents[from];
    flipPiece(b, p, squares, occupancy);
    if (typeOf(p) == King) b.kingSquare[colorOf(p)] = to;
    b.hashCode ^= PieceKeys[from][p] ^ PieceKeys[to][p];
    b.contents[to] = p;
    b.contents[from] = 0;
}

// The piece on from goes to the empty square to.
inline void movePiece(Board& b, Square from, Square to) {
    const Occupancy squares = Occupancy::of(from) ^ Occupancy::of(to);
    shiftPiece(b, from, to, squares.all, squares);
}

// The piece on from takes the piece on to (never a king): the piece taken leaves its sets and
// the hash code, and as the destination stays occupied, the occupancies lose the origin alone.
inline void capturePiece(Board& b, Square from, Square to) {
    const Piece taken = b.contents[to];
    const Bitboard& target = SquareMask[to];
    flipPiece(b, taken, target, Occupancy{});
    b.hashCode ^= PieceKeys[to][taken];
    const Occupancy& origin = Occupancy::of(from);
    shiftPiece(b, from, to, origin.all | target, origin);
}
