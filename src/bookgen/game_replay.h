#pragma once

#include <cstdio>

#include "bookgen/game_filter.h"
#include "engine/gamelist/game_move_list.h"
#include "bookgen/print_game.h"
#include "chess/board.h"
#include "chess/types.h"
#include "pgn/tags.h"

// What the replay keeps for one run over a file: the board reused by every game, the choice of
// games, the output settings and the first write error on the output.
struct ReplayRun {
    ReplayRun(int maxPlies, int samplePercent, FILE* output, FILE* errors);

    Board board;
    GameFilter filter;
    int maxPly;
    FILE* out;
    FILE* err;
    int writeError = 0;  // errno of the first failed write to `out`, 0 while all went well
};

// The game being replayed: its recorded moves with the texts it prints, the side to move next and
// its signature.
struct ReplayGame {
    ReplayGame() = default;
    // A replay whose move records live in `pool`, which must outlive it.
    explicit ReplayGame(BlockPool& recordPool) : moves(recordPool) {}

    // One list serves every game: emptied between games, it keeps its array.
    GameMoveList moves;
    MoveLines moveLines;  // the move lines of the first maxPly moves, as a kept game prints them
    int moveTextCount = 0;
    ColorType replaySide = White;
    GameSignature signature;
};

// The start of the line that echoes a move text that cannot be played.
constexpr char IllegalMoveEcho[] = "Illegal move: ";

// Starts a game from the initial position with no moves.
void startReplay(ReplayRun& run, ReplayGame& game);
// The same on a board of the caller's.
void startReplay(Board& board, ReplayGame& game);

// Reads `san` for the side to move, checks it, records and makes it. A text that is no legal move
// is echoed as "Illegal move: " on both streams and answers false: the game ends there.
bool replayMove(ReplayRun& run, ReplayGame& game, const char* san);
// replayMove on a board of the caller's, printing the texts of the first maxPly moves, without
// the echo: false when san is no legal move, with board and game as they were.
bool playMove(Board& board, int maxPly, ReplayGame& game, const char* san);

// The end of a game: the duplicate filter, the length limit and sampling decide, and a kept game
// is written out. The game's moves are released.
void finishReplay(ReplayRun& run, ReplayGame& game, const PgnTagList* tags, const char* resultText);

// Keeps the errno of the first write to `out` that failed (EIO when errno says nothing).
void noteWriteResult(ReplayRun& run, bool written);

// True once the output refused a write; the run should stop.
inline bool outputFailed(const ReplayRun& run) { return run.writeError != 0; }
