#include "book/entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "book/play_moves.h"

// The first 45 plies of an Italian game; its first line is 70 characters long and the next move
// has 4, so that move must open the second line.
static const char* const ItalianGame =
    "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4 cxd4 Bb4+ Bd2 Bxd2+ Nbxd2 d5 exd5 Nxd5 Qb3 Nce7 O-O O-O "
    "Rfe1 c6 a4 Qb6 Qxb6 axb6 Ne4 Bf5 Ng3 Bg6 Ne5 Rfd8 Nxg6 hxg6 Ne4 Kf8 Nc5 Nf5 Nxb7 Rdb8 Nd6 "
    "Nxd6 Bxd5";

// Its first line fills exactly 74 characters (70 + 1 + 3).
static const char* const FullLineGame =
    "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4 cxd4 Bb4+ Bd2 Bxd2+ Nbxd2 d5 exd5 Ne7 O-O O-O Re1 Nexd5 "
    "Qb3 c6 Ne4 Bf5 Nc5 b6 Na6 Qd6 Ne5 Rfe8";

// The move lines of a game's first maxPly moves and their line end, as a kept game prints them.
static std::string printed(const char* moves, int maxPly) {
    ReplayGame game;
    EXPECT_TRUE(playMoves(moves, maxPly, game));
    return std::string(game.moveLines.data(), game.moveLines.size()) + "\n";
}

TEST(EntryTest, WorkedExample) {
    ReplayGame game;
    ASSERT_TRUE(playMoves(ItalianGame, 10, game));
    ASSERT_EQ(game.moveCount, 45);
    PgnTagList tags;
    tags.append("Event", "Autumn Open");
    tags.append("Site", "Rivertown");
    tags.append("Date", "1998.10.04");
    tags.append("Round", "5");
    tags.append("White", "North, A.");
    tags.append("Black", "South, B.");
    tags.append("ECO", "C50");

    std::string entry;
    appendEntry(entry, &tags, "1-0", game.moveLines);
    EXPECT_EQ(entry,
              "-\n"
              "; North, A.-South, B. Autumn Open Rivertown (5) 1998 (1-0) [C50]\n"
              "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4\n");
}

TEST(EntryTest, WrapsGreedilyAt74Columns) {
    EXPECT_EQ(printed(ItalianGame, 40),
              "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4 cxd4 Bb4+ Bd2 Bxd2+ Nbxd2 d5 exd5\n"
              "Nxd5 Qb3 Nce7 O-O O-O Rfe1 c6 a4 Qb6 Qxb6 axb6 Ne4 Bf5 Ng3 Bg6 Ne5 Rfd8\n"
              "Nxg6 hxg6 Ne4 Kf8 Nc5 Nf5\n");
    EXPECT_EQ(printed(FullLineGame, 100),
              "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4 cxd4 Bb4+ Bd2 Bxd2+ Nbxd2 d5 exd5 Ne7\n"
              "O-O O-O Re1 Nexd5 Qb3 c6 Ne4 Bf5 Nc5 b6 Na6 Qd6 Ne5 Rfe8\n");
}

TEST(EntryTest, MaxPlyCutsTheMoves) {
    struct Case {
        int maxPly;
        std::string expected;
    };
    const Case cases[] = {
        {0, "\n"},
        {-1, "\n"},
        {INT32_MIN, "\n"},
        {1, "e4\n"},
        {17, "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4 cxd4 Bb4+ Bd2 Bxd2+ Nbxd2 d5 exd5\n"},
        {18,
         "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4 cxd4 Bb4+ Bd2 Bxd2+ Nbxd2 d5 exd5\n"
         "Nxd5\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(printed(ItalianGame, c.maxPly), c.expected) << c.maxPly;

    // More plies than the game has print the whole game.
    EXPECT_EQ(printed("e4 e5", INT32_MAX), "e4 e5\n");
    EXPECT_EQ(printed("", 40), "\n");
}
