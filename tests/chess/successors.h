#pragma once

#include <vector>

#include "chess/board.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"

// The position followed by every position one legal move on from it, in the generator's order.
inline std::vector<Board> withLegalSuccessors(const Board& root) {
    std::vector<Board> positions{root};
    Board board = root;
    Move moves[MaxMoves];
    const int count = MoveGenerator(board).generateAllMoves(moves);
    for (int i = 0; i < count; ++i) {
        if (!isLegal(board, moves[i].from, moves[i].to)) continue;
        Board next = board;
        doMove(next, moves[i]);
        positions.push_back(next);
    }
    return positions;
}
