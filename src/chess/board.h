#pragma once

#include "chess/bitboard.h"
#include "chess/hash_code.h"
#include "chess/keys.h"
#include "chess/occupancy.h"
#include "chess/piece_sets.h"
#include "chess/squares.h"
#include "chess/types.h"

// Castling state of one side; moves only forward through these values.
enum CastleStatus : uint8_t {
    CanCastleBoth = 0,
    CanCastleKSide,
    CanCastleQSide,
    CastledKSide,
    CastledQSide,
    CantCastle
};

// Whether the side to move is in check, once computed.
enum CheckStatus : uint8_t { InCheck = 0, NotInCheck = 1, CheckNotComputed = 2 };

// Chooses the constructor of a board without pieces.
struct EmptyBoardTag {};
inline constexpr EmptyBoardTag EmptyBoard{};

// One position: what stands on each square and, derived from it, each side's pieces by kind, the
// occupied squares, the king squares and the hash code; the castling and en passant state and a
// cached check answer. Every operation keeps the derived fields equal to what rebuild computes,
// so the plain copy of the fields is a valid copy.
struct Board {
    Piece contents[64] = {};
    PieceSets pieces = {};      // [set][colour]
    Bitboard occupied[2] = {};  // by colour
    Occupancy occupancy = {};   // both colours, plain and rotated
    HashCode hashCode = {};
    Square kingSquare[2] = {};
    // The square of the pawn that the side's last move advanced two squares, or InvalidSquare.
    Square enPassantSquare[2] = {InvalidSquare, InvalidSquare};
    CastleStatus castleStatus[2] = {};
    ColorType sideToMove = White;
    CheckStatus cachedCheckStatus = CheckNotComputed;

    // The initial position.
    Board();
    // No pieces, White to move, for a caller that sets the squares and the state and then
    // rebuilds.
    constexpr explicit Board(EmptyBoardTag) {}

    // Back to the initial position.
    void reset();
    // Recomputes king squares, bitboards and hash code from contents, sideToMove,
    // enPassantSquare and castleStatus; leaves cachedCheckStatus alone.
    void rebuild();
    constexpr HashCode computeHashCode() const;

    // Whether a piece of side attacks sq (false for InvalidSquare).
    bool isAttacked(Square sq, ColorType side) const;
    // The squares of side's pieces that attack sq (a real square).
    Bitboard attackers(Square sq, ColorType side) const;
    // Whether the side to move is in check; computed once per position, unless the move that
    // made the position handed the answer on.
    CheckStatus checkStatus();
};

constexpr HashCode Board::computeHashCode() const {
    HashCode h;
    Bitboard all = occupancy.all;
    for (Square sq = all.popFirst(); sq != InvalidSquare; sq = all.popFirst())
        h ^= PieceKeys[sq][contents[sq]];
    h ^= EnPassantStateKeys[enPassantSquare[oppositeColor(sideToMove)]];
    h ^= BlackCastleKeys[castleStatus[Black]] ^ WhiteCastleKeys[castleStatus[White]];
    return h.withSideToMove(sideToMove == Black);
}
