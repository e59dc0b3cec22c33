#pragma once

#include <string>

#include "bookgen/game_record.h"
#include "bookgen/game_replay.h"
#include "chess/board.h"
#include "engine/memory/block_pool.h"
#include "pgn/input_stream.h"
#include "pgn/tags.h"
#include "pgn/tokens.h"

// GameReader: reads one game at a time, from wherever the input stands to the game's end: the
// skip to its tag section, the tags, the move text up to its result, its first move that cannot be
// played or the end of the input (each move replayed as it is read), and the entry a kept game
// prints. What it reads goes to a GameSink; the reader keeps what outlives one game (the board,
// the move list, the tag list, the buffers), so one serves every game of a run. A game's reading
// depends on nothing but the input from where it starts.
class GameReader {
  public:
    // Move records live in moveRecordPool, or in `recordPool`, which must outlive the reader.
    explicit GameReader(int maxPly);
    GameReader(int maxPly, BlockPool& recordPool);

    void read(PgnInput& input, GameSink& sink);

  private:
    // Reads tokens up to the game's end; true when an illegal move ended it.
    bool readMoveText(PgnInput& input, GameSink& sink);

    Board board_;
    ReplayGame replay_;
    PgnTagList tags_;
    int maxPly_;
    std::string entry_;
    char token_[TokenBufferSize];
    char resultText_[TokenBufferSize];
};
