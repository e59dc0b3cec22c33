#pragma once

#include <cstdio>

#include "bookgen/gamelist/game_move_list.h"
#include "bookgen/line_output.h"
#include "pgn/tags.h"

// A move line closes before the move that would make it this long (so lines stay within 74).
constexpr int LineWrapLimit = 75;
// Room for one move line and its terminator.
constexpr int LineBufferSize = 80;

// Replays the game's moves on a fresh board and writes the first `maxPly` of them in SAN, wrapped
// greedily at 74 columns, followed by a line end; no moves (maxPly 0 or less) give one empty line.
// False on a write error.
bool printGame(FILE* out, const GameMoveList& moves, int maxPly);

// The whole entry of a kept game: the line "-", the description line and the move lines.
bool writeGame(FILE* out, const PgnTagList* tags, const char* resultText, const GameMoveList& moves,
               int maxPly);
