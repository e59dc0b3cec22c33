#pragma once

#include <sstream>
#include <string>

#include "engine/gamelist/game_move_list.h"
#include "chess/board.h"
#include "chess/geometry.h"
#include "chess/legality.h"
#include "chess/make_move.h"
#include "notation/san_reader.h"

// Replays blank-separated SAN moves from the initial position into `list`, as the driver records
// them; false (and `list` holds the moves before it) at the first text that is no legal move.
inline bool playMoves(const std::string& sanMoves, GameMoveList& list) {
    initMasks();
    initGeometry();
    Board board;
    std::istringstream words(sanMoves);
    std::string san;
    while (words >> san) {
        Move move = readSan(board, static_cast<ColorType>(board.sideToMove), san.c_str());
        if (move.from == InvalidSquare || !isLegal(board, move.from, move.to)) return false;
        list.append(board, move);
        doMove(board, move);
    }
    return true;
}
