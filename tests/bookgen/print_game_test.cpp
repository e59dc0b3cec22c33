/*
 * Checks the text printed for recorded games: where lines wrap, how many plies appear, what header
 * a full record gets and how a failed write is reported. SAN text is replayed into a move list
 * first, and that list is printed to a stream held in memory, whose text is compared whole. Most
 * cases go through one helper that prints moves alone; the worked example and the write error call
 * writeGame with tags.
 */
#include "bookgen/print_game.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "play_moves.h"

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

// Captures what a FILE* receives.
struct CapturedOutput {
    // Declared before the stream because members initialise in this order; open_memstream keeps
    // the addresses of both and updates them later.
    char* data = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&data, &size);

    // The buffer belongs to the caller and may still move until the stream is closed, hence free
    // comes last.
    ~CapturedOutput() {
        if (stream != nullptr) std::fclose(stream);
        std::free(data);
    }
    // data and size are valid only after a flush.
    std::string text() {
        std::fflush(stream);
        return std::string(data, size);
    }
};

static std::string printed(const char* moves, int maxPly) {
    GameMoveList list;
    // EXPECT, since ASSERT needs a function returning void.
    EXPECT_TRUE(playMoves(moves, list));
    CapturedOutput out;
    EXPECT_TRUE(printGame(out.stream, list, maxPly));
    return out.text();
}

TEST(PrintGameTest, WorkedExample) {
    GameMoveList list;
    ASSERT_TRUE(playMoves(ItalianGame, list));
    ASSERT_EQ(list.moveCount(), 45);
    PgnTagList tags;
    tags.append("Event", "Autumn Open");
    tags.append("Site", "Rivertown");
    tags.append("Date", "1998.10.04");
    tags.append("Round", "5");
    tags.append("White", "North, A.");
    tags.append("Black", "South, B.");
    tags.append("ECO", "C50");

    CapturedOutput out;
    ASSERT_TRUE(writeGame(out.stream, &tags, "1-0", list, 10));
    EXPECT_EQ(out.text(),
              "-\n"
              "; North, A.-South, B. Autumn Open Rivertown (5) 1998 (1-0) [C50]\n"
              "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4\n");
}

TEST(PrintGameTest, WrapsGreedilyAt74Columns) {
    // The second line ends at 71 characters: a blank and Nxg6 would make 76. The lines hold 17, 17
    // and 6 plies, 40 together.
    EXPECT_EQ(printed(ItalianGame, 40),
              "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4 cxd4 Bb4+ Bd2 Bxd2+ Nbxd2 d5 exd5\n"
              "Nxd5 Qb3 Nce7 O-O O-O Rfe1 c6 a4 Qb6 Qxb6 axb6 Ne4 Bf5 Ng3 Bg6 Ne5 Rfd8\n"
              "Nxg6 hxg6 Ne4 Kf8 Nc5 Nf5\n");
    EXPECT_EQ(printed(FullLineGame, 100),
              "e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6 d4 exd4 cxd4 Bb4+ Bd2 Bxd2+ Nbxd2 d5 exd5 Ne7\n"
              "O-O O-O Re1 Nexd5 Qb3 c6 Ne4 Bf5 Nc5 b6 Na6 Qd6 Ne5 Rfe8\n");
}

TEST(PrintGameTest, MaxPlyCutsTheMoves) {
    struct Case {
        int maxPly;
        std::string expected;
    };
    // Zero and negative limits still give one empty line. Ply 17 ends the first full line, so 18
    // shows that the break comes with the next move, not before it.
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

TEST(PrintGameTest, WriteErrorIsReported) {
    FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    GameMoveList list;
    ASSERT_TRUE(playMoves("e4 e5", list));
    // Cleared after the replay, so that ENOSPC must come from writeGame. Text this short fits in
    // the stdio buffer, so the error has to surface before fclose.
    errno = 0;
    PgnTagList tags;
    EXPECT_FALSE(writeGame(full, &tags, "*", list, 40));
    EXPECT_EQ(errno, ENOSPC);
    std::fclose(full);
}
