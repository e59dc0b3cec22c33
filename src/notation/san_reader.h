#pragma once

#include "chess/board.h"
#include "chess/move.h"
#include "chess/types.h"

// Reading one move token of Standard Algebraic Notation, with the usual liberties of game files.

// At most this many characters of a castling token are examined.
constexpr int CastleTokenLimit = 9;

// The move that text names for side (the board's side to move), or NullMove. The board is left as
// it was, apart from its cached check answer; candidate moves are tried on bitboards or copies.
Move readSan(Board& board, ColorType side, const char* text);
// The same, and legal tells whether the answer is known to be a legal move of the side to move (as
// isLegal would say); when false, a move that is not NullMove still needs isLegal.
Move readSan(Board& board, ColorType side, const char* text, bool& legal);

// The castling move of side for the normalised text "O-O" or "O-O-O", or NullMove; also NullMove
// when the side's king is not on its starting square.
Move readCastling(const Board& board, const char* text, ColorType side);

// The square of a lower-case file letter and a rank digit at text[0] and text[1], or InvalidSquare.
// Reads text[1] only when text[0] is a file letter, so it never passes the terminator.
Square squareFromText(const char* text);
