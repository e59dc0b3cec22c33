#pragma once

#include <cstdint>

#include "chess/board.h"
#include "pgn/game_chooser.h"
#include "pgn/game_record.h"
#include "pgn/game_replay.h"
#include "pgn/input_stream.h"
#include "pgn/tags.h"
#include "pgn/tokens.h"

// True when the tags say the game is not chess from the initial position: its first FEN tag holds
// another position (or no position at all), or its first Variant tag names a game other than
// chess. Such a game is left out: not replayed, not printed, never shown to the filter.
bool isLeftOut(const PgnTagList& tags);

// GameReader: reads one game at a time, from wherever the input stands to the game's end: the
// skip to its tag section, the tags, the move text up to its result, its first move that cannot be
// played or the end of the input (each move replayed as it is read; variations and the move text
// of a game left out, or not chosen by its tags, read and dropped), and the text a kept game
// prints. What it reads goes to a
// GameSink; the reader keeps what outlives one game (the board, the move list, the tag list, the
// buffers), so one serves every game of a run. A game's reading depends on nothing but the input
// from where it starts.
class GameReader {
  public:
    // chooser: asked about every game of chess right after its tags; null chooses every game.
    // recording: what the replay records of the moves for the other outputs (nothing by default).
    explicit GameReader(int maxPly, const GameChooser* chooser = nullptr,
                        MoveRecording recording = {});

    void read(PgnInput& input, GameSink& sink);

  private:
    // How a stretch of move text read without notes ended.
    enum class SkipEnd { VariationClosed, Result, EndOfInput, TagBracket };

    // Reads tokens up to the game's end; true when an illegal move ended it. An unrecognized "["
    // ends the game without a result and is given back: the next game's tags. withMarks: each
    // position reached is also shown to the chooser, and the last mark kept in lastMark_.
    bool readMoveText(PgnInput& input, GameSink& sink, bool withMarks);
    // Reads tokens without a note up to a result (left in token_), the end of the input or an
    // unrecognized "[" (given back to the input: the next game's tags). Inside a variation, whose
    // "(" was just read, also up to the ")" that closes it.
    SkipEnd skipMoveText(PgnInput& input, bool inVariation);
    // One token of skipMoveText's: the stretch's end, or nothing when it goes on.
    bool skipToken(PgnInput& input, bool inVariation, int& depth, SkipEnd& end);
    // Notes a "!" or "?" just read (in token_) with the run of them that follows it: as
    // annotations when the run is a move suffix in its place (not glued to what `gluedEnd`
    // ends), else one unrecognized character each.
    void noteSuffixRun(PgnInput& input, GameSink& sink, std::uint64_t gluedEnd);

    Board board_;
    ReplayGame replay_;
    PgnTagList tags_;
    int maxPly_;
    const GameChooser* chooser_;
    std::uint32_t lastMark_ = 0;
    char token_[TokenBufferSize];
    char resultText_[TokenBufferSize];
};
