#pragma once

#include <sstream>
#include <string>

#include "pgn/game_replay.h"

// Replays blank-separated SAN moves from the initial position as the game reader does, writing the
// texts of the first maxPly; false (and `game` holds the moves before it) at the first text that
// is no legal move.
inline bool playMoves(const std::string& sanMoves, int maxPly, ReplayGame& game) {
    Board board;
    startReplay(board, game);
    std::istringstream words(sanMoves);
    std::string san;
    while (words >> san) {
        if (!playMove(board, maxPly, game, san.c_str())) return false;
    }
    return true;
}
