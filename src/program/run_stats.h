#pragma once

#include <cstdint>
#include <cstdio>

// RunStats: what became of the games of one run, counted once by the writer, with the bytes read
// and the time taken. Every game read is printed or dropped for one reason, so games read =
// printed + duplicates + under 30 plies + sampled out + left out + not chosen; games cut at an
// illegal move are counted besides, whether printed or not.
struct RunStats {
    uint64_t gamesRead = 0;
    uint64_t gamesPrinted = 0;
    uint64_t duplicates = 0;              // the same moves as an earlier game
    uint64_t under30Plies = 0;            // under the length limit, 30 half-moves unless set
    uint64_t sampledOut = 0;              // eligible, not picked by the sampling (-s)
    uint64_t cutAtIllegalMove = 0;        // ended at a move that is not legal
    uint64_t leftOut = 0;                 // not replayed: a set-up position or a variant
    uint64_t notChosen = 0;               // not chosen by the rules of the command line
    uint64_t unrecognizedCharacters = 0;  // "Unrecognized text" reports
    uint64_t annotationsSilenced = 0;     // reports of annotations that --quiet left out
    uint64_t pliesPrinted = 0;            // half-moves written, after the -p cut
    uint64_t bytesRead = 0;
    uint64_t gamesRemembered = 0;  // signatures the duplicate filter holds at the end
    uint64_t filterBytes = 0;      // the memory they take: the filter's slot array
    double seconds = 0;            // wall-clock time of the run
};

// Games read per second of the run; 0 when no time was measured.
double gamesPerSecond(const RunStats& stats);

// Writes the statistics to stream as "name: value" lines in a fixed order (counts in plain
// decimal, seconds with three decimals, games per second rounded to a whole number), flushed at
// once. False when the stream refused them.
bool writeRunStats(const RunStats& stats, FILE* stream);
