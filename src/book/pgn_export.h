#pragma once

#include <string>
#include <string_view>

#include "pgn/export_move_text.h"
#include "pgn/game_record.h"
#include "pgn/tags.h"

// The result a kept game is exported with, and weighed by in the Polyglot book: its result token
// when that is one of "1-0", "0-1", "1/2-1/2" and "*" ("1/2-1/2" for "1/2"); "*" for a game cut at
// an illegal move (its result is unknown), a game without a result token and any other token.
const char* exportedResult(const GameRecord& record, const char* resultToken);

// White's result in points as the book counts it: +1 for "1-0", -1 for "0-1", 0 for anything else.
int whiteResultOf(std::string_view result);

// Appends a kept game in PGN export format to `out`: the seven-tag roster in its order (a missing
// tag as "?", Date as "????.??.??", Result always the exported result), then the game's other
// tags in file order, each name once (its first tag); values with backslashes and quotes escaped
// and line ends as blanks. Then a blank line, the moves with their numbers and the result on lines
// of at most 79 characters, and a blank line.
void appendPgnExport(std::string& out, const PgnTagList& tags, const char* result,
                     const ExportMoveText& moves);
