/*
 * Walks the tree of legal moves depth first, making each move on its own copy of the board, so
 * nothing has to be undone.
 */
#include "chess/perft.h"

#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"

uint64_t perft(Board& board, int depth) {
    if (depth == 0) return 1;
    Move moves[MaxMoves];
    const int count = MoveGenerator(board).generateAllMoves(moves);
    uint64_t total = 0;
    for (int i = 0; i < count; ++i) {
        if (!isLegal(board, moves[i])) continue;
        // A legal move at the last ply counts as one without being made.
        if (depth == 1) {
            ++total;
            continue;
        }
        Board next = board;
        doMove(next, moves[i]);
        total += perft(next, depth - 1);
    }
    return total;
}
