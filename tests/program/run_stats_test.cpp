// The end-of-run statistics as scripts read them: one "name: value" line each, in a fixed order.
#include "program/run_stats.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/stream_text.h"

namespace {

// Goes through a real temporary file because writeRunStats takes a FILE*; contents rewinds it
// before reading, and fclose then deletes it.
std::string written(const RunStats& stats) {
    FILE* stream = std::tmpfile();
    EXPECT_TRUE(writeRunStats(stats, stream));
    std::string text = contents(stream);
    std::fclose(stream);
    return text;
}

}  // namespace

TEST(RunStats, OneLinePerFigureInAFixedOrder) {
    // Each figure gets a different value, so two fields swapped in the output change the text.
    RunStats stats;
    stats.gamesRead = 563;
    stats.gamesPrinted = 193;
    stats.duplicates = 41;
    stats.under30Plies = 300;
    stats.sampledOut = 17;
    stats.cutAtIllegalMove = 12;
    stats.leftOut = 7;
    stats.notChosen = 5;
    stats.unrecognizedCharacters = 1234;
    stats.annotationsSilenced = 5678;
    stats.pliesPrinted = 7720;
    // The largest 64-bit count: printed as signed or cut to 32 bits, it would not come out as
    // 18446744073709551615.
    stats.bytesRead = UINT64_MAX;
    stats.gamesRemembered = 240;
    stats.filterBytes = 13056;
    // Exact in binary, so the rate is exact too: 563 / 0.25 = 2252.
    stats.seconds = 0.25;
    EXPECT_EQ(written(stats),
              "games-read: 563\n"
              "games-printed: 193\n"
              "duplicates: 41\n"
              "under-30-plies: 300\n"
              "sampled-out: 17\n"
              "cut-at-illegal-move: 12\n"
              "left-out: 7\n"
              "not-chosen: 5\n"
              "unrecognized-characters: 1234\n"
              "annotations-silenced: 5678\n"
              "plies-printed: 7720\n"
              "bytes-read: 18446744073709551615\n"
              "games-remembered: 240\n"
              "filter-bytes: 13056\n"
              "seconds: 0.250\n"
              "games-per-second: 2252\n");
}

TEST(RunStats, GamesPerSecondWithoutMeasuredTime) {
    RunStats stats;
    stats.gamesRead = 3;
    // The seconds are still zero here, and the rate is expected to be 0, not the infinity that 3 /
    // 0.0 gives.
    EXPECT_EQ(gamesPerSecond(stats), 0);
    const std::string text = written(stats);
    // The leading newline ties the match to the start of a line, the last one to the whole value
    // 0.
    EXPECT_NE(text.find("\nseconds: 0.000\ngames-per-second: 0\n"), std::string::npos) << text;

    // With time measured, the same 3 games give 3 / 1.5 = 2.
    stats.seconds = 1.5;
    EXPECT_DOUBLE_EQ(gamesPerSecond(stats), 2);
}
