#pragma once

#include "chess/bitboard.h"
#include "chess/board.h"
#include "chess/move.h"
#include "chess/square_names.h"
#include "chess/squares.h"
#include "chess/types.h"

// Reading one move token of Standard Algebraic Notation, with the usual liberties of game files,
// in two steps: parseSan reads what the text says, resolveSan finds the move it names on a board.

// At most this many characters of a castling token are examined.
constexpr int CastleTokenLimit = 9;

// A file or rank hint that is not given.
constexpr int NoHint = -1;

// What a SAN text says, before any board is asked.
struct SanText {
    bool castling = false;  // "O-O" or "O-O-O" in any of the accepted spellings
    bool kingSide = false;  // which castling
    PieceType piece = InvalidPiece;
    int fileHint = NoHint;           // the origin's file 0..7 when given (other values match none)
    int rankHint = NoHint;           // the origin's rank 0..7 when given (8 matches none)
    Bitboard origins = ~Bitboard{};  // the squares that fit the hints
    bool originWritten = false;
    Square origin = InvalidSquare;  // when written out; InvalidSquare for an unreadable one
    bool capture = false;           // an 'x', or a pawn's file letter followed by a letter
    Square destination = InvalidSquare;
    PieceType promotion = InvalidPiece;  // Knight .. Queen, or InvalidPiece
};

// Reads text into out; false when the text names no move whatever the board: no letter or '0'
// at the start, a piece letter naming no piece, no destination square, a promotion written for a
// piece or naming no promotable piece, a castling text other than the two forms.
bool parseSan(const char* text, SanText& out);

// What reading found on the board.
enum class SanStatus {
    Legal,       // the one piece of the kind that can make the move; known to be legal
    Unchecked,   // built from a written origin, the en passant form or castling: isLegal decides
    Unreadable,  // the text names no move
    NoMove,      // no piece of the kind makes the move, or the destination holds an own piece
    Ambiguous,   // more than one piece of the kind can make the move
};

// The answer of resolveSan: the move (NullMove unless Legal or Unchecked), and the pieces of the
// named kind and side that reach the destination when the search for the mover found them, for
// writing the move back.
struct SanReading {
    Move move = NullMove;
    SanStatus status = SanStatus::Unreadable;
    bool sameKindKnown = false;
    Bitboard sameKind;
};

// The move that a parsed text names for side (the board's side to move) on board. Among the
// pieces of the named kind that reach the destination, those that fit the hints and keep their
// king safe are the candidates, and there must be exactly one. The board is left as it was,
// apart from its check answer, which is computed when not known.
SanReading resolveSan(Board& board, ColorType side, const SanText& text);

// parseSan and resolveSan in one: the move that text names for side, or NullMove.
Move readSan(Board& board, ColorType side, const char* text);
SanReading readSanMove(Board& board, ColorType side, const char* text);

// The castling move of side for the normalised text "O-O" or "O-O-O", or NullMove; also NullMove
// when the side's king is not on its starting square.
Move readCastling(const Board& board, const char* text, ColorType side);
