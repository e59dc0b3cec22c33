#pragma once

#include <vector>

#include "chess/board.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "chess/movegen.h"

// The legal moves of the position in the generator's order, judged by the full generation: the
// reference that the fast roads of the core are checked against.
inline std::vector<Move> legalMoves(const Board& position) {
    Board board = position;
    Move moves[MaxMoves];
    const int count = MoveGenerator(board).generateAllMoves(moves);
    std::vector<Move> legal;
    for (int i = 0; i < count; ++i)
        if (isLegalByGeneration(board, moves[i].from, moves[i].to)) legal.push_back(moves[i]);
    return legal;
}

// The positions of the move tree from root down to depth plies: each position followed by the
// trees of the positions one legal move on, in the generator's order.
inline void addPositionsWithin(const Board& root, int depth, std::vector<Board>& out) {
    out.push_back(root);
    if (depth == 0) return;
    for (const Move& move : legalMoves(root)) {
        Board next = root;
        doMove(next, move);
        addPositionsWithin(next, depth - 1, out);
    }
}

inline std::vector<Board> positionsWithin(const Board& root, int depth) {
    std::vector<Board> positions;
    addPositionsWithin(root, depth, positions);
    return positions;
}

// The position followed by every position one legal move on from it, in the generator's order.
inline std::vector<Board> withLegalSuccessors(const Board& root) {
    return positionsWithin(root, 1);
}
