#pragma once

#include "chess/board.h"
#include "chess/keys.h"
#include "chess/occupancy.h"
#include "chess/piece_sets.h"

// Putting, moving and removing one piece on a Board, keeping every representation of the
// position in step: the square contents, the sets of the piece's kind and colour, the four
// occupancies, the king square and the hash code. The steps of a plain move are built into their
// callers: the move's making is made of nothing else, and the compiler, left to itself, keeps one
// of them out of line in the replay's loop.

// Flips squares in every bitboard that holds p: `squares` in the sets of its kind and side,
// `occupancy` (in the four coordinates) in the four occupancies. p appears on them or leaves
// them; where it takes a piece, the occupancies keep the square.
[[gnu::always_inline]] constexpr void flipPiece(Board& b, Piece p, const Bitboard& squares,
                                                const Occupancy& occupancy) {
    const ColorType c = colorOf(p);
    b.pieces.flip(c, typeOf(p), squares);
    b.occupied[c] ^= squares;
    b.occupancy ^= occupancy;
}

constexpr void flipPiece(Board& b, Piece p, const Occupancy& squares) {
    flipPiece(b, p, squares.all, squares);
}

// p arrives on the empty square sq.
constexpr void putPiece(Board& b, Square sq, Piece p) {
    flipPiece(b, p, Occupancy::of(sq));
    if (typeOf(p) == King) b.kingSquare[colorOf(p)] = sq;
    b.hashCode ^= PieceKeys[sq][p];
    b.contents[sq] = p;
}

// The piece on sq leaves the board (never a king).
constexpr void removePiece(Board& b, Square sq) {
    const Piece p = b.contents[sq];
    flipPiece(b, p, Occupancy::of(sq));
    b.hashCode ^= PieceKeys[sq][p];
    b.contents[sq] = NoPiece;
}

// The piece on from goes to to, its sets changing on `squares` and the occupancies by
// `occupancy` (see flipPiece).
[[gnu::always_inline]] constexpr void shiftPiece(Board& b, Square from, Square to,
                                                 const Bitboard& squares,
                                                 const Occupancy& occupancy) {
    const Piece p = b.contents[from];
    flipPiece(b, p, squares, occupancy);
    if (typeOf(p) == King) b.kingSquare[colorOf(p)] = to;
    b.hashCode ^= PieceKeys[from][p] ^ PieceKeys[to][p];
    b.contents[to] = p;
    b.contents[from] = NoPiece;
}

// The piece on from goes to the empty square to.
[[gnu::always_inline]] constexpr void movePiece(Board& b, Square from, Square to) {
    const Occupancy squares = Occupancy::of(from) ^ Occupancy::of(to);
    shiftPiece(b, from, to, squares.all, squares);
}

// The piece on from takes the piece on to (never a king): the piece taken leaves its sets and
// the hash code, and as the destination stays occupied, the occupancies lose the origin alone.
[[gnu::always_inline]] constexpr void capturePiece(Board& b, Square from, Square to) {
    const Piece taken = b.contents[to];
    const Bitboard& target = SquareMask[to];
    flipPiece(b, taken, target, Occupancy{});
    b.hashCode ^= PieceKeys[to][taken];
    const Occupancy& origin = Occupancy::of(from);
    shiftPiece(b, from, to, origin.all | target, origin);
}

// Every derived field of b worked out afresh from its contents and state (Board::rebuild): each
// piece put on the emptied bitboards, then the hash code computed from scratch.
constexpr void rebuildFromContents(Board& b) {
    b.pieces = PieceSets{};
    for (ColorType c : {Black, White}) b.occupied[c] = Bitboard{};
    b.occupancy = Occupancy{};
    for (Square sq = A8; sq <= H1; ++sq)
        if (b.contents[sq] != NoPiece) putPiece(b, sq, b.contents[sq]);
    b.hashCode = b.computeHashCode();
}
