// Where the workers of the parallel reading begin: the first "[" that opens a line after a line
// that does not, both seen whole in the piece of input.
#include "program/game_start_guess.h"

#include <string>

#include <gtest/gtest.h>

TEST(GuessGameStart, Table) {
    constexpr std::uint64_t Offset = 1000;
    const struct {
        std::string bytes;
        std::optional<std::uint64_t> start;
    } cases[] = {
        {"\"A\"]\n\n[Event \"B\"]\n", Offset + 6},
        {"x\n[Site \"S\"]\n\n[Event \"B\"]", Offset + 14},
        {"a\n[x\n[y\nz\n[Event", Offset + 10},
        {"a\r\n\r\n[Event", Offset + 5},
        // A "[" in a comment that opens a line: a wrong guess, which costs time only.
        {"e4\n1. d4 {\n[a comment line\n", Offset + 11},
        // The line before the first line end is not seen from its start, nor known to be one.
        {"[Event \"A\"]\n[Site \"S\"]\n", std::nullopt},
        {"1-0\n[Event", std::nullopt},
        {"\n[Event", std::nullopt},
        {"a\nb\n", std::nullopt},
        {"a\n[b\n[c\n[d", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(guessGameStart(bytes, c.bytes.size(), Offset), c.start);
    }
}
