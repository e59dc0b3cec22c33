#pragma once

// Settings: the values the command line sets, fixed for the whole run.
struct Settings {
    int maxPly = 40;        // -p: most half-moves printed per game
    int samplePercent = 0;  // -s: share of eligible games printed; 0 prints all
};
