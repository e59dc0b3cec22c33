#pragma once

#include "chess/board.h"
#include "chess/king_safety.h"
#include "chess/move.h"

// Whether the side to move may play the move: the move must be one the move generator lists for
// the position (evasions when in check) and must not leave the mover's king attacked, the
// answer of isLegalByGeneration. The move is one that createMove built for this position, or one
// of the four castling moves; a promotion piece counts only on a promotion, where it must be a
// knight, bishop, rook or queen. The board is left as it was, apart from its check answer, which
// is computed when not known. Outside check only the moving piece is asked for its targets, and
// the trial runs on the few bitboards the attack test reads instead of a copy of the board.
bool isLegal(Board& board, const Move& move);

// Whether the side to move may move the piece on from to to, the promotion piece playing no
// part: isLegal of the move createMove builds, a pawn reaching the last rank taken as a queen.
// Squares off the board and an empty from square give false.
bool isLegal(Board& board, Square from, Square to);

// The same answer as isLegal(board, from, to) the long way: generate every move, search the list,
// and try the move on a copy of the board. Kept as the reference that isLegal is checked against.
bool isLegalByGeneration(Board& board, Square from, Square to);
