/*
 * Runs GameLog against a scratch directory and reads TARVIX.LOG back. The log is opened beside the
 * program path when the object is made and gets its last line end when it is destroyed, so the
 * tests that compare its content close the log's block first.
 */
#include "engine/surface/game_log.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "engine/program_dir.h"
#include "platform/scratch.h"

namespace {

const std::string Header =
    "\nTarvix version 5.4 game log\n"
    "   move          time     depth\tnodes\tvalue\tpredicted\n";

TEST(GameLog, StartsAfreshWithItsHeaderAndEndsWithALine) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    ProgramPathOverride path(dir.file("gamesift"));
    writeWholeFile(dir.file("TARVIX.LOG"), "an older run\n");
    {
        GameLog log;
        EXPECT_EQ(log.entries.size(), 100u);
        log.clear();
        EXPECT_TRUE(log.entries.empty());
        log.writeHeader();
        log.write("creating position.bin\n");
    }
    EXPECT_EQ(readWholeFile(dir.file("TARVIX.LOG")), Header + "creating position.bin\n\n");
}

// A pending line gets its own line end when more text follows, but at destruction it shares the
// final one. The text written between has no line end, so "last" lands directly behind it, giving
// "no line endlast" and a single line end.
TEST(GameLog, PendingLineIsWrittenBeforeTheNextTextAndAtTheEnd) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    ProgramPathOverride path(dir.file("gamesift"));
    {
        GameLog log;
        std::snprintf(log.pendingLine, sizeof log.pendingLine, "e4 pending");
        log.write("no line end");
        EXPECT_EQ(log.pendingLine[0], '\0');
        std::snprintf(log.pendingLine, sizeof log.pendingLine, "last");
    }
    EXPECT_EQ(readWholeFile(dir.file("TARVIX.LOG")), "e4 pending\nno line endlast\n");
}

TEST(GameLog, EntriesAreReleased) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    ProgramPathOverride path(dir.file("gamesift"));
    GameLog log;
    // Two of the 100 slots are filled, one of them the last, so clear() has to pass over the
    // unused ones and reach the end.
    log.entries[3] = new GameLogEntry;
    log.entries[3]->moveText = new char[4]{'e', '4', '!', '\0'};
    log.entries[99] = new GameLogEntry;
    log.counter = 5;
    log.clear();
    EXPECT_EQ(log.counter, 0);
    log.entries.push_back(new GameLogEntry);
    // The destructor frees the last one; the sanitizer build reports a leak otherwise.
}

TEST(GameLog, IsNeverOpenedWithoutADirectory) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // The working directory is the scratch one, so a log opened by its bare name would appear
    // there and fail the check that it is empty.
    CurrentDirectory here(dir.path().string());
    ProgramPathOverride path("gamesift");
    {
        GameLog log;
        EXPECT_FALSE(log.stream.is_open());
        log.clear();
        log.writeHeader();
        log.write("dropped");
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(GameLog, AnUncreatableLogIsSilentlyClosed) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    ProgramPathOverride path(dir.file("missing-dir/gamesift"));
    StderrCapture capture;
    {
        GameLog log;
        EXPECT_FALSE(log.stream.is_open());
        log.writeHeader();
    }
    EXPECT_EQ(capture.text(), "");
}

}  // namespace
