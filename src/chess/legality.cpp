#include "chess/legality.h"

#include "chess/make_move.h"
#include "chess/movegen.h"

int isLegal(Board& board, Square from, Square to) {
    if (from < 0 || from > 63 || to < 0 || to > 63) return 0;
    const Piece piece = board.contents[from];
    if (piece == 0) return 0;
    const int promotion =
        typeOf(piece) == Pawn && rankFor(to, board.sideToMove) == 8 ? Queen : InvalidPiece;
    const Move candidate = createMove(board, from, to, promotion);

    Move moves[MaxMoves];
    const int count = MoveGenerator(board).generateAllMoves(moves);
    const uint32_t wanted = candidate.firstWord();
    int found = 0;
    for (int i = 0; i < count && !found; ++i) found = moves[i].firstWord() == wanted;
    if (!found) return 0;

    Board trial = board;
    doMove(trial, candidate);
    return trial.isAttacked(trial.kingSquare[board.sideToMove], trial.sideToMove) ? 0 : 1;
}
