#pragma once

#include <cstdint>

#include "book/game_filter.h"
#include "book/selection.h"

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
};
