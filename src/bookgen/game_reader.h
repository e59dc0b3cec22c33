#pragma once

#include <cstdio>

#include "bookgen/game_replay.h"
#include "pgn/input_stream.h"
#include "pgn/tags.h"
#include "pgn/tokens.h"

// The start of the line that reports a character of the move text that starts no token.
constexpr char UnrecognizedTextNote[] = "Unrecognized text: ";

// GameReading: what the reader keeps for the game being read: its tags, its result text and its
// replay. One serves every game of a run.
struct GameReading {
    PgnTagList tags;  // emptied before each section
    char resultText[TokenBufferSize] = "";
    ReplayGame replay;
};

// Reads the next game from where the input stands and deals with it at once: the skip to its tag
// section, the tags, the move text up to its result or to its first move that cannot be played
// (each move replayed as it is read), then the decision and, for a kept game, its entry.
void readGame(ReplayRun& run, GameReading& game, PgnInput& input);

// The exit status at the end of a run, with the message of a failed run on err: 1 when the output
// refused a write (silently for a reader that went away) or the input could not be read, else 0.
int finishRun(const ReplayRun& run, const PgnInput& input, FILE* err);
