#pragma once

#include "chess/board.h"

// 1 when the piece on sq is pinned against its own king; then pinner, pinnerSquare and
// direction (the step from sq towards the pinner) are set.
int findPin(const Board& board, Square sq, Piece& pinner, Square& pinnerSquare, int& direction);

// 1 when moving the side to move's piece from -> to would uncover a check on its own king
// through a pin. Says nothing about any other reason for a move to be illegal.
int exposesKing(const Board& board, Square from, Square to);
