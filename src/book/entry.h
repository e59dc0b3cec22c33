#pragma once

#include <string>

#include "book/game_filter.h"
#include "pgn/game_record.h"
#include "pgn/move_lines.h"
#include "pgn/tags.h"

// Appends a kept game's entry to `entry`: the line "-", the description line and the move lines,
// each with its line end; no moves give one empty move line.
void appendEntry(std::string& entry, const PgnTagList* tags, const char* resultText,
                 const MoveLines& lines);

// The entry of a game as it goes to the writer, appended to `out` when the game can be kept
// (chosen and of at least minPlies moves; another needs none) and the book source is written
// (sourceWanted; without it no entry is ever printed).
void appendEntryOf(std::string& out, const GameRecord& record, const GameText& text,
                   int minPlies = MinGamePlies, bool sourceWanted = true);
// The same with `entry` emptied first.
inline void writeEntryOf(std::string& entry, const GameRecord& record, const GameText& text,
                         int minPlies = MinGamePlies, bool sourceWanted = true) {
    entry.clear();
    appendEntryOf(entry, record, text, minPlies, sourceWanted);
}
