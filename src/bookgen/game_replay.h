#pragma once

#include "bookgen/game_filter.h"
#include "bookgen/print_game.h"
#include "chess/board.h"
#include "chess/types.h"
#include "engine/gamelist/game_move_list.h"

// The game being replayed: its recorded moves with the texts it prints and its signature.
struct ReplayGame {
    ReplayGame() = default;
    // A replay whose move records live in `pool`, which must outlive it.
    explicit ReplayGame(BlockPool& recordPool) : moves(recordPool) {}

    // One list serves every game: emptied between games, it keeps its array.
    GameMoveList moves;
    MoveLines moveLines;  // the move lines of the first maxPly moves, as a kept game prints them
    int moveTextCount = 0;
    GameSignature signature;
};

// Starts a game on `board` from the initial position with no moves.
void startReplay(Board& board, ReplayGame& game);

// Reads `san` for the side to move, checks it, records and makes it, writing the texts of the
// first maxPly moves: false when san is no legal move, with board and game as they were.
bool playMove(Board& board, int maxPly, ReplayGame& game, const char* san);
