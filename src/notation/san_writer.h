#pragma once

#include "chess/board.h"
#include "chess/move.h"
#include "chess/types.h"

// Writing one move as Standard Algebraic Notation for the position it is played from.

// Room the caller gives writeSan; the longest text takes 8 bytes with its terminator.
constexpr int SanBufferSize = 20;

// Writes move, played from board's position, into out (SanBufferSize bytes): piece letter, the
// origin file, rank or square when another piece of the kind reaches the destination, "x", the
// destination, "=Q" for promotions, "O-O"/"O-O-O", then "+" or "#". NullMove is "(null)". The
// board is not changed. Returns the text's length. Not re-entrant (module-wide evasion list).
int writeSan(Board& board, const Move& move, char* out);

// 'a' .. 'h' for the file of square.
constexpr char fileLetter(Square square) { return static_cast<char>('a' + FileOf[square] - 1); }

// '1' .. '8' for the rank of square.
constexpr char rankDigit(Square square) { return static_cast<char>('9' - RowOf[square]); }
