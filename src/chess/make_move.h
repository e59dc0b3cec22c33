#pragma once

#include "chess/board.h"
#include "chess/move.h"

// Plays a validated move for this position, updating every field incrementally.
void doMove(Board& board, const Move& move);

// The castling-state change when a rook of colour leaves sq or is captured on it: only the
// colour's own corners count (a1/a8 for the queen side, h1/h8 for the king side).
void updateCastleStatus(Board& board, ColorType colour, Square sq);
