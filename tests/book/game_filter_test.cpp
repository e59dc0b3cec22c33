#include "book/game_filter.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

// A distinct signature per game number, spread over both halves.
static GameSignature signatureOf(uint32_t game) {
    GameSignature signature;
    signature.fold(HashCode{game * 2654435761u + 1, game});
    return signature;
}

// Whether the filter prints the game.
static bool kept(GameFilter& filter, const GameSignature& signature, int recordedMoves) {
    return filter.choose(signature, recordedMoves) == GameChoice::Kept;
}

// Feeds `games` distinct eligible games and returns the 1-based numbers of those printed.
static std::vector<int> printedGames(int32_t percent, int games) {
    GameFilter filter(percent);
    std::vector<int> printed;
    for (int game = 1; game <= games; ++game) {
        if (kept(filter, signatureOf(game), 40)) printed.push_back(game);
    }
    return printed;
}

TEST(GameSignatureTest, FoldsBothHalvesAndCancelsRepeatedPositions) {
    GameSignature signature;
    EXPECT_EQ(signature.value(), 0u);
    signature.fold(HashCode{0x11111111u, 0x22222222u});
    signature.fold(HashCode{0x0000ffffu, 0xffff0000u});
    EXPECT_EQ(signature.lo(), 0x1111eeeeu);
    EXPECT_EQ(signature.hi(), 0xdddd2222u);
    EXPECT_EQ(signature.value(), 0xdddd22221111eeeeull);
    // A position reached twice leaves no trace.
    signature.fold(HashCode{0x0000ffffu, 0xffff0000u});
    EXPECT_EQ(signature.value(), 0x2222222211111111ull);
}

TEST(GameFilterTest, SamplingPicksTheStatedGames) {
    struct Case {
        int32_t percent;
        std::vector<int> printed;
    };
    const std::vector<Case> cases = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {30, {4, 7, 10}},
        {50, {2, 4, 6, 8, 10}},
        {99, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {250, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {INT32_MAX, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {-1, {}},
        {INT32_MIN, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printedGames(c.percent, 10), c.printed) << "percent " << c.percent;
    }
}

TEST(GameFilterTest, OnlyEligibleGamesMoveTheSampling) {
    // With 30 percent the 4th, 7th and 10th eligible games are printed, however many short games
    // and repeats come between them.
    GameFilter filter(30);
    std::vector<int> printed;
    for (int game = 1; game <= 10; ++game) {
        EXPECT_EQ(filter.choose(signatureOf(1000 + game), 29), GameChoice::TooShort);
        const GameChoice choice = filter.choose(signatureOf(game), 30);
        if (choice == GameChoice::Kept) printed.push_back(game);
        EXPECT_EQ(filter.choose(signatureOf(game), 30), GameChoice::Duplicate);
        EXPECT_EQ(filter.choose(signatureOf(1000 + game), 30), GameChoice::Duplicate);
    }
    EXPECT_EQ(printed, (std::vector<int>{4, 7, 10}));
}

TEST(GameFilterTest, ExtremePercentagesKeepTheirResultsOverManyGames) {
    // Sums that would leave the 32-bit range after two games.
    GameFilter large(INT32_MAX);
    GameFilter negative(INT32_MIN);
    for (int game = 0; game < 100000; ++game) {
        ASSERT_TRUE(kept(large, signatureOf(game), 30));
        ASSERT_EQ(negative.choose(signatureOf(game), 30), GameChoice::SampledOut);
    }
}

TEST(GameFilterTest, LengthLimitIsThirtyRecordedMoves) {
    GameFilter filter(0);
    EXPECT_FALSE(kept(filter, signatureOf(1), 29));
    EXPECT_TRUE(kept(filter, signatureOf(2), 30));
    EXPECT_FALSE(kept(filter, signatureOf(3), 0));
}

TEST(GameFilterTest, DuplicatesAreDroppedAndDoNotMoveTheSampling) {
    // With 50 percent every second eligible game is printed: a repeat between the first and the
    // second is no eligible game.
    GameFilter filter(50);
    EXPECT_EQ(filter.choose(signatureOf(1), 40), GameChoice::SampledOut);
    EXPECT_EQ(filter.choose(signatureOf(1), 40), GameChoice::Duplicate);
    EXPECT_EQ(filter.choose(signatureOf(2), 40), GameChoice::Kept);
    EXPECT_EQ(filter.choose(signatureOf(2), 40), GameChoice::Duplicate);
    EXPECT_EQ(filter.choose(signatureOf(3), 40), GameChoice::SampledOut);
    EXPECT_EQ(filter.recordedGames(), 3u);
}

TEST(GameFilterTest, DroppedGamesStayRecorded) {
    GameFilter filter(0);
    // Too short, yet recorded: a later game with the same signature is a duplicate.
    EXPECT_EQ(filter.choose(signatureOf(7), 20), GameChoice::TooShort);
    EXPECT_EQ(filter.choose(signatureOf(7), 40), GameChoice::Duplicate);
    // Two games without moves share signature 0, which is remembered as any other.
    EXPECT_EQ(filter.choose(GameSignature{}, 0), GameChoice::TooShort);
    EXPECT_EQ(filter.choose(GameSignature{}, 0), GameChoice::Duplicate);
    EXPECT_EQ(filter.recordedGames(), 2u);

    // The same low half with another high half is another game, and so is the same high half.
    GameFilter other(0);
    EXPECT_TRUE(kept(other, GameSignature{1, 2}, 30));
    EXPECT_TRUE(kept(other, GameSignature{1, 3}, 30));
    EXPECT_TRUE(kept(other, GameSignature{4, 2}, 30));
    EXPECT_EQ(other.choose(GameSignature{1, 2}, 30), GameChoice::Duplicate);
}

TEST(GameFilterTest, FullFilterStopsRecordingButStillPrints) {
    // The default, and counts to remember below and above it.
    for (uint32_t limit : {DuplicateFilterLimit, 1u, 3u, 70000u}) {
        SCOPED_TRACE(limit);
        auto filter = limit == DuplicateFilterLimit ? std::make_unique<GameFilter>(0)
                                                    : std::make_unique<GameFilter>(0, limit);
        for (uint32_t game = 0; game < limit; ++game) {
            ASSERT_TRUE(kept(*filter, signatureOf(game), 30));
        }
        EXPECT_EQ(filter->recordedGames(), limit);
        const std::size_t bytes = filter->memoryBytes();
        // Not recorded any more, so a copy is not recognised, a game without moves neither...
        for (const GameSignature& unrecorded : {signatureOf(limit), GameSignature{}}) {
            EXPECT_TRUE(kept(*filter, unrecorded, 30));
            EXPECT_TRUE(kept(*filter, unrecorded, 30));
        }
        EXPECT_EQ(filter->recordedGames(), limit);
        EXPECT_EQ(filter->memoryBytes(), bytes);
        // ...while recorded games are still recognised.
        EXPECT_FALSE(kept(*filter, signatureOf(0), 30));
        EXPECT_FALSE(kept(*filter, signatureOf(limit - 1), 30));
    }
}

TEST(GameFilterTest, AGameWithoutMovesRememberedLastIsRecognisedWhenFull) {
    GameFilter filter(0, 2);
    EXPECT_TRUE(kept(filter, signatureOf(1), 30));
    EXPECT_EQ(filter.choose(GameSignature{}, 0), GameChoice::TooShort);
    EXPECT_EQ(filter.recordedGames(), 2u);
    EXPECT_EQ(filter.choose(GameSignature{}, 0), GameChoice::Duplicate);
    EXPECT_TRUE(kept(filter, signatureOf(2), 30));
    EXPECT_TRUE(kept(filter, signatureOf(2), 30));
}

TEST(GameFilterTest, RememberingEveryGameRecognisesEveryRepeat) {
    constexpr uint32_t Games = 150000;  // more than twice the default
    GameFilter filter(0, RememberEveryGame);
    for (uint32_t game = 0; game < Games; ++game) {
        ASSERT_TRUE(kept(filter, signatureOf(game), 30));
    }
    EXPECT_EQ(filter.recordedGames(), Games);
    for (uint32_t game = 0; game < Games; ++game) {
        ASSERT_FALSE(kept(filter, signatureOf(game), 30)) << "game " << game;
    }
    EXPECT_EQ(filter.recordedGames(), Games);
    EXPECT_TRUE(kept(filter, signatureOf(Games), 30));
    // Memory follows the games: at most 24 bytes each (an array three eighths full, just grown).
    EXPECT_LE(filter.memoryBytes(), std::size_t{Games + 1} * 24);
}
