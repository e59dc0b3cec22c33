#pragma once

#include "chess/board.h"

// 1 when the side to move may move the piece on from to to. The board is left as it was,
// apart from its cached check answer. The promotion piece plays no part.
int isLegal(Board& board, Square from, Square to);
