/*
 * Runs startUp and shutDown on scratch directories and checks the files they leave, the text on
 * standard error and the global pointers in between. The program named in the path need not exist,
 * because only its directory part decides where the data files go. The services live in globals,
 * so each startUp is followed by shutDown before the next one begins.
 */
#include "engine/startup.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "chess/move.h"
#include "engine/data_file_name.h"
#include "engine/globals.h"
#include "engine/position_store.h"
#include "engine/program_dir.h"
#include "engine/surface/book_reader.h"
#include "engine/surface/engine_tables.h"
#include "engine/surface/game_log.h"
#include "platform/scratch.h"

namespace {

const std::string LogHeader =
    "\nTarvix version 5.4 game log\n"
    "   move          time     depth\tnodes\tvalue\tpredicted\n";
// The two spaces before the file name belong to the message, which is compared character by
// character.
const std::string NoBook = "Warning: could not open book file  book.bin\n";
const std::string NoStyles = "Warning: could not open book file  styles.bin\n";

// Runs startUp and shutDown around a check, returning what went to standard error.
template <typename Check>
std::string runStartUp(const std::string& path, int useBook, int useLog, Check check) {
    // Capturing starts before startUp and is read after shutDown, so messages from both ends are
    // included.
    StderrCapture capture;
    startUp(path.c_str(), useBook, useLog);
    // A failed ASSERT inside check returns only from that callable, so shutDown still runs and the
    // next test starts from released globals.
    check();
    shutDown();
    return capture.text();
}

TEST(StartUp, WithTheLogTheLogHoldsTheCreationNotice) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string program = dir.file("gamesift");
    std::string messages = runStartUp(program, 0, 1, [] { EXPECT_NE(gameLog, nullptr); });
    EXPECT_EQ(messages, "");
    // Read after shutDown, when the log has its closing blank line. The creation notice is
    // expected here and not on standard error.
    EXPECT_EQ(readWholeFile(dir.file("TARVIX.LOG")), LogHeader + "creating position.bin\n\n");
    EXPECT_EQ(readWholeFile(dir.file("position.bin")).size(), PositionFileSize);

    // The next run finds the file, and its log replaces the old one.
    runStartUp(program, 0, 1, [] {});
    // A single header shows that the log was not appended to, and the missing notice shows that
    // position.bin was not created again.
    EXPECT_EQ(readWholeFile(dir.file("TARVIX.LOG")), LogHeader + "\n");
}

TEST(StartUp, WithBothServicesOffOnlyThePositionFileIsTouched) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::string messages = runStartUp(dir.file("gamesift"), 0, 0, [&] {
        EXPECT_NE(programPath, nullptr);
        EXPECT_STREQ(programPath, dir.file("gamesift").c_str());
        EXPECT_NE(options, nullptr);
        EXPECT_NE(gameHistory, nullptr);
        EXPECT_EQ(gameLog, nullptr);
        EXPECT_EQ(bookReader, nullptr);
        ASSERT_NE(positionStore, nullptr);
        EXPECT_EQ(positionStore->isOpen, 1);
    });
    EXPECT_EQ(messages, "");
    // The name check in the loop would pass on an empty directory; the count makes sure that the
    // file is there.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename(), "position.bin");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(StartUp, WithTheBookEachBookProblemIsShown) {
    struct BookCase {
        const char* what;
        int firstByte;  // -1: no book.bin
        std::string messages;
    };
    const BookCase cases[] = {
        {"no book files", -1, NoBook + NoStyles},
        {"version 7", 7, "Warning: Expected book version 8, got 7 instead\n" + NoStyles},
        {"version 200", 200, "Warning: Expected book version 8, got 200 instead\n" + NoStyles},
    };
    for (const BookCase& c : cases) {
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        if (c.firstByte >= 0) {
            std::string image(4096, '\0');
            // Where char is signed, 200 is stored as -56. The message must still say 200, so the
            // version byte has to be read as unsigned.
            image[0] = static_cast<char>(c.firstByte);
            writeWholeFile(dir.file("book.bin"), image);
        }
        std::string messages = runStartUp(dir.file("gamesift"), 1, 0, [] {
            ASSERT_NE(bookReader, nullptr);
            // A refused or missing book still leaves a reader object, with its file closed.
            EXPECT_EQ(bookReader->bookFile->isOpen, 0);
        });
        EXPECT_EQ(messages, c.messages) << c.what;
    }
}

TEST(StartUp, PresetsTheEngineTables) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // Both sets of tables are first filled with other values. Otherwise tables that were blank
    // from the start would pass without startUp writing to them.
    for (auto& table : moveSlotTables) {
        for (Move& slot : table) {
            slot = Move{B8, C8, Bishop, Rook, Queen, KCastle, 0, 0};
        }
    }
    for (auto& table : counterTables) {
        for (uint32_t& counter : table) {
            counter = 77;
        }
    }
    runStartUp(dir.file("gamesift"), 0, 0, [] {
        for (const auto& table : moveSlotTables) {
            for (const Move& slot : table) {
                ASSERT_TRUE(slot == NullMove);
            }
        }
        for (const auto& table : counterTables) {
            for (uint32_t counter : table) {
                ASSERT_EQ(counter, 0u);
            }
        }
    });
}

TEST(ShutDown, ForgetsWhatItReleasedSoASecondCallDoesNothing) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    StderrCapture capture;
    // With book and log both asked for, bookReader and gameLog also have something to release.
    startUp(dir.file("gamesift").c_str(), 1, 1);
    shutDown();
    EXPECT_EQ(programPath, nullptr);
    EXPECT_EQ(options, nullptr);
    EXPECT_EQ(gameHistory, nullptr);
    EXPECT_EQ(gameLog, nullptr);
    EXPECT_EQ(bookReader, nullptr);
    EXPECT_EQ(positionStore, nullptr);
    shutDown();
    // The only text is the two book warnings of start-up, so neither shutDown call added a
    // message.
    EXPECT_EQ(capture.text(), NoBook + NoStyles);
}

// A path without a directory places the files under their bare names in the current directory,
// and leaves the log closed.
TEST(StartUp, APathWithoutDirectoryUsesBareNamesAndNoLog) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // Declared after dir and so destroyed before it: the old current directory is back by the time
    // the scratch directory object goes.
    CurrentDirectory here(dir.path().string());
    std::string messages = runStartUp("gamesift", 0, 1, [] {});
    EXPECT_EQ(messages, "");
    EXPECT_TRUE(std::filesystem::exists(dir.file("position.bin")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("TARVIX.LOG")));
}

TEST(StartUp, ATooLongPathRunsWithoutTheDataFiles) {
    const std::string warning =
        "Warning: Program path too long; running without position.bin, the book and the log\n";
    std::string tooLong(FileNameCapacity + 10, 'a');
    // This path is itself shorter than the capacity, but its last slash stands third from the end.
    // The directory part is then FileNameCapacity - 10 characters, and the 12 of position.bin
    // bring it to FileNameCapacity + 2.
    std::string directoryTooLong(FileNameCapacity - 8, 'b');
    directoryTooLong[10] = '/';
    directoryTooLong[directoryTooLong.size() - 3] = '/';
    for (const std::string& path : {tooLong, directoryTooLong}) {
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        // Both paths are relative, so a file created under a bare name by mistake would land here
        // and fail the emptiness check.
        CurrentDirectory here(dir.path().string());
        std::string messages = runStartUp(path, 1, 1, [] {
            EXPECT_EQ(programPath, nullptr);
            ASSERT_NE(positionStore, nullptr);
            EXPECT_EQ(positionStore->isOpen, 0);
            // Unlike a run without the log, where gameLog is null, the object exists here and only
            // its stream stays closed.
            EXPECT_FALSE(gameLog->stream.is_open());
        });
        EXPECT_EQ(messages, warning) << path.size();
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << path.size();
    }
}

}  // namespace
