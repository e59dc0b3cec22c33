#pragma once

#include "chess/board.h"
#include "chess/move.h"

// Plays a validated move for this position, updating every field incrementally. The new
// position's check answer is left to be computed when asked for.
void doMove(Board& board, const Move& move);

// The same, for a caller that knows whether the move gives check: the answer is handed to the
// new position, whose side to move is then known to be in check or not.
void doMove(Board& board, const Move& move, bool givesCheck);

// The castling-state change when a rook of colour leaves sq or is captured on it: only the
// colour's own corners count (a1/a8 for the queen side, h1/h8 for the king side).
void updateCastleStatus(Board& board, ColorType colour, Square sq);
