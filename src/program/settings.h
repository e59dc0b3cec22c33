#pragma once

#include <cstdint>

#include "book/book_rules.h"
#include "book/game_filter.h"
#include "book/selection.h"
#include "pgn/game_moves.h"

// Megabytes the Polyglot book's plies take in memory before they go to temporary files.
constexpr int DefaultBookMemoryMb = 256;

class LineIndex;

// Settings: the values the command line sets, fixed for the whole run.
struct Settings {
    int maxPly = 40;        // -p: most half-moves printed per game
    int samplePercent = 0;  // -s: share of eligible games printed; 0 prints all
    bool stats = false;     // --stats: counts of what became of the games, after the run
    bool progress = true;   // cleared by --no-progress: no status line on a terminal
    bool quiet = false;     // --quiet: no diagnostics about standard annotations
    // --remember: games the duplicate filter remembers; 0 remembers every game.
    uint32_t rememberedGames = DuplicateFilterLimit;
    int minPlies = MinGamePlies;  // --min-plies: the shortest game kept; 0 keeps every length
    Selection selection{};        // the rules that choose games by their tags
    // The outputs besides the book source.
    bool source = true;                      // cleared by --no-source: nothing on standard output
    const char* polyglotFile = nullptr;      // --polyglot: the Polyglot book of the kept games
    const char* pgnFile = nullptr;           // --pgn: the kept games in PGN export format
    BookRules bookRules{};                   // --min-game, --min-score, --only-*, --uniform
    int bookMemoryMb = DefaultBookMemoryMb;  // --book-memory: the book's plies in memory
    bool locations = false;      // --locations: each diagnostic says the file and line it is about
    LineIndex* lines = nullptr;  // with --locations, where the input's lines stand (the driver's)
};

// What the replay records for the outputs the settings ask for.
inline MoveRecording moveRecordingFor(const Settings& settings) {
    return MoveRecording{settings.polyglotFile != nullptr, settings.pgnFile != nullptr};
}
