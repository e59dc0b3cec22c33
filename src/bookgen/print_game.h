#pragma once

#include <cstdio>
#include <string>

#include "bookgen/gamelist/game_move_list.h"
#include "bookgen/line_output.h"
#include "chess/board.h"
#include "chess/move.h"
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

// Appends the SAN text of move, played from board's position, and its terminating '\0' to texts.
void appendMoveText(std::string& texts, Board& board, const Move& move);

// The move lines of count SAN texts laid end to end, each ending in '\0', wrapped as printGame
// wraps them. The replay writes the texts of a game's first maxPly moves while it plays them, from
// the same positions printGame would replay, so the kept game needs no second replay.
bool printMoveTexts(FILE* out, const char* texts, int count);

// writeGame for a game whose move texts the replay already wrote.
bool writeGameTexts(FILE* out, const PgnTagList* tags, const char* resultText, const char* texts,
                    int count);
