// Malformed input walked the way the driver walks a file: every case must end, with every token
// text inside the buffer.
#include <algorithm>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "pgn/tags.h"
#include "pgn/tokens.h"

namespace {

// What a walk over a whole input saw.
struct WalkSummary {
    // Rounds of the outer loop, so a round that finds nothing but the end of the input counts too.
    int games = 0;
    int tags = 0;
    // Results are counted, the end of the input is not.
    int tokens = 0;
    std::size_t longestText = 0;
};

// Each round passes to a tag section, reads its tags and then takes tokens up to a result or the
// end of the input. Nothing limits the number of rounds, so reading that stopped advancing would
// show as a test that hangs.
WalkSummary walkGames(const std::string& text) {
    WalkSummary summary;
    PgnInput input(text.data(), text.size());
    char buffer[TokenBufferSize];
    PgnTagList tags;
    while (!input.atEnd()) {
        ++summary.games;
        skipToTagSection(input);
        readTags(input, tags);
        summary.tags += tags.size();
        for (;;) {
            std::size_t length = 0;
            PgnToken kind = readTokenPastNumbers(input, buffer, TokenBufferSize, length);
            if (kind == EndOfInput) break;
            ++summary.tokens;
            EXPECT_EQ(buffer[length], '\0');
            summary.longestText = std::max(summary.longestText, length);
            if (kind == GameResult) break;
        }
    }
    return summary;
}

}  // namespace

TEST(BadInput, EmptyInputIsOneEmptyGame) {
    WalkSummary s = walkGames("");
    EXPECT_EQ(s.games, 1);
    EXPECT_EQ(s.tokens, 0);
}

TEST(BadInput, RandomBytesIncludingNulAndHighBytes) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(20261220);
    for (int round = 0; round < 20; ++round) {
        std::string text(64 * 1024, '\0');
        for (char& c : text) c = static_cast<char>(random() & 0xFF);
        WalkSummary s = walkGames(text);
        EXPECT_GE(s.games, 1);
        EXPECT_LT(s.longestText, static_cast<std::size_t>(TokenBufferSize));
    }
}

TEST(BadInput, TenMegabyteTokensAreCut) {
    const std::size_t size = 10 * 1024 * 1024;
    for (char first : {'N', '{', '1'}) {
        SCOPED_TRACE(first);
        std::string text = "[Event \"A\"]\n";
        text.push_back(first);
        text.append(size, first == '{' ? 'x' : '1');
        // Overwrites the second character of the token, giving "1-111..." instead of an unbroken
        // run of digits.
        if (first == '1') text[text.size() - size] = '-';  // a result that never meets white space
        WalkSummary s = walkGames(text);
        EXPECT_EQ(s.tags, 1);
        // The part that does not fit must be consumed with its token; returned as further tokens,
        // it would raise this count.
        EXPECT_EQ(s.tokens, 1);
        // A cut text fills the buffer up to the one byte kept for the terminator.
        EXPECT_EQ(s.longestText, static_cast<std::size_t>(TokenBufferSize - 1));
    }
}

TEST(BadInput, UnterminatedEndings) {
    const char* cases[] = {
        "[Event \"A\"]\n1. e4 {never closed",
        "[Event \"A\"]\n[Site \"never closed",
        "[Event \"A\"]\n1. e4 e5 1-0",  // no final line end
        "[Event \"A\"",
        "[",
        "1. e4 e5",  // no tag section at all
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        WalkSummary s = walkGames(text);
        EXPECT_GE(s.games, 1);
        // Allows for one extra, empty round, in case a result closes the game before the end of
        // the input has been noticed.
        EXPECT_LE(s.games, 2);
    }
}
