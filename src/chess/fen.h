#pragma once

#include <string>

#include "chess/board.h"

// Sets board to the position of a FEN text (placement, side, castling, en passant, and
// optionally the two move counters, which are checked but not kept). Text that is malformed or
// that describes a position the core cannot hold (not one king per side, more than 16 pieces
// of a side, a pawn on the first or last rank, castling without king and rook at home, the side not
// to move in check, an en passant square without its pawn) is refused: the answer is false, *error
// (when given) says why, and board is left as it was.
bool loadFen(Board& board, const char* fen, std::string* error);
