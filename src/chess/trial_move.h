#pragma once

#include "chess/board.h"
#include "chess/move.h"

// 1 when the king of the side to move is not attacked once move is made: the answer of making
// the move on a copy with doMove and asking isAttacked for the mover's king square, worked out
// from the few bitboards that the attack test reads instead of copying the board. The move
// meets doMove's preconditions.
int kingSafeAfter(const Board& board, const Move& move);

// The same answer by the copy, doMove and isAttacked; the reference that tests compare with.
int kingSafeAfterByCopy(const Board& board, const Move& move);
