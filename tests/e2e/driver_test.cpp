// The driver run in-process: switch values and command lines the shell cannot produce.
#include "program/driver.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/stream_text.h"

TEST(ParseSwitchValue, Table) {
    const struct {
        const char* word;
        int value;
    } cases[] = {
        {"40", 40},
        {" \t\n\v\f\r12", 12},
        {"+7", 7},
        {"-3", -3},
        {"12abc", 12},
        {"3.9", 3},
        {"abc", 0},
        {"", 0},
        {"--5", 0},
        {"+-5", 0},
        {"- 5", 0},
        {"0x10", 0},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
        {"\xA0"
         "5",
         0},  // a high byte is no white space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(parseSwitchValue(c.word), c.value);
    }
}

TEST(RunGamesift, MissingArgumentVectorIsARunWithoutArguments) {
    const char* const noArguments[] = {nullptr};
    for (int argc : {0, 1}) {
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        ASSERT_NE(out, nullptr);
        ASSERT_NE(err, nullptr);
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
    EXPECT_EQ(contents(err), "Unrecognized text: @\n");
    std::fclose(out);
    std::fclose(err);
}
