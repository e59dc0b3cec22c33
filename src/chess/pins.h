#pragma once

#include "chess/board.h"

// Whether the piece on sq is pinned against its own king; then pinner, pinnerSquare and
// direction (the step from sq towards the pinner) are set.
bool findPin(const Board& board, Square sq, Piece& pinner, Square& pinnerSquare, int& direction);

// Whether moving the side to move's piece from -> to would uncover a check on its own king
// through a pin. Says nothing about any other reason for a move to be illegal.
bool exposesKing(const Board& board, Square from, Square to);
