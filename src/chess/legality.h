#pragma once

#include "chess/board.h"
#include "chess/move.h"

// 1 when the side to move may move the piece on from to to. The board is left as it was,
// apart from its cached check answer. The promotion piece plays no part.
//
// The answer is that of isLegalByGeneration: the move must be one the move generator lists for
// the position (evasions when in check) and must not leave the mover's king attacked. Outside
// check it asks only the moving piece for its targets instead of listing every move, and it
// plays the trial move on the few bitboards the attack test reads instead of a Board copy.
int isLegal(Board& board, Square from, Square to);

// 1 when making the move would leave the mover's own king attacked, as a trial doMove on a copy
// followed by isAttacked would tell, but without copying the board. The move must be one that
// createMove built for this position, or one of the four castling moves. When the board already
// knows that the side to move is not in check, a move of a piece other than the king (and no en
// passant) is answered from the one line it leaves.
int leavesKingAttacked(const Board& board, const Move& move);

// The same answer the long way: generate every move, search the list, and try the move on a
// copy of the board. Kept as the reference that isLegal is checked against.
int isLegalByGeneration(Board& board, Square from, Square to);
