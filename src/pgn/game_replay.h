#pragma once

#include "chess/board.h"
#include "pgn/game_moves.h"
#include "pgn/game_signature.h"
#include "pgn/move_lines.h"

// The game being replayed: how many moves it made, the texts it prints and its signature.
struct ReplayGame {
    int moveCount = 0;
    // One buffer serves every game: emptied between games, it keeps its size.
    MoveLines moveLines;  // the move lines of the first maxPly moves, as a kept game prints them
    GameSignature signature;
    GameMoves moves;  // what the other outputs need, when they are asked for
};

// Starts a game on `board` from the initial position with no moves.
void startReplay(Board& board, ReplayGame& game);

// Reads `san` for the side to move, checks it, records and makes it, writing the texts of the
// first maxPly moves: false when san is no legal move, with board and game as they were.
bool playMove(Board& board, int maxPly, ReplayGame& game, const char* san);

// The end of a game's moves, `board` standing after the last one: settles what only the end shows,
// whether the last move the PGN export spelled was mate.
void endReplay(Board& board, ReplayGame& game);
