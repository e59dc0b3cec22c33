#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pgn/game_moves.h"
#include "pgn/game_record.h"

// The text a game hands to the outputs besides the book source, made where the game is read (on
// a worker, in parallel) and taken apart by the writer for a kept game: its book plies as the
// book's events (with the points each scored by the exported result) and its PGN export, in one
// run of bytes that a batch of games can carry.

// OutputText: one game's outputs text taken apart; the views point into the text.
struct OutputText {
    std::uint32_t plyCount = 0;    // book plies
    const char* events = nullptr;  // their PolyglotBook events, one after another, unaligned
    std::string_view pgn;          // the game in PGN export format
};

// Appends the outputs text of a game to `out`: nothing when the reader recorded nothing for the
// outputs.
void appendOutputText(std::string& out, const GameRecord& record, const GameText& text);

// Takes apart an outputs text that appendOutputText made (empty: nothing at all).
OutputText readOutputText(const char* text, std::size_t length);
