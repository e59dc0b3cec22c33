// The driver run in-process: command lines the shell cannot produce.
#include "program/driver.h"

#include <string>

#include <gtest/gtest.h>

#include "support/stream_text.h"

TEST(RunGamesift, MissingArgumentVectorIsARunWithoutArguments) {
    const char* const noArguments[] = {nullptr};
    // With 0 the vector itself is null; with 1 it exists but its first entry is already the
    // closing null, so even the program name is absent.
    for (int argc : {0, 1}) {
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        ASSERT_NE(out, nullptr);
        ASSERT_NE(err, nullptr);
        // The -1 returned here is what a shell sees as status 255.
        EXPECT_EQ(runGamesift(argc, argc == 0 ? nullptr : noArguments, out, err), -1);
        EXPECT_EQ(contents(err), "Usage: gamesift -s <sample> -p <max ply> pgn_file\n");
        EXPECT_EQ(contents(out), "");
        std::fclose(out);
        std::fclose(err);
    }
}

TEST(ReadGames, WalksInputFromMemory) {
    const std::string text = "[Event \"A\"]\n1. e4 e5 @ 1-0\n[Event \"B\"]\n1. d4 {x} *\n";
    MemorySource input(text.data(), text.size());
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(readGames(input, Settings{}, out, err), 0);
    // The stray @ is reported without changing the result of 0, while the comment in braces in the
    // second game brings no message.
    EXPECT_EQ(contents(err), "Unrecognized text: @\n");
    std::fclose(out);
    std::fclose(err);
}
