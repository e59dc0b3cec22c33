#include "book/polyglot_book.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/scratch.h"

namespace {

// One entry of a book as written: key, move and weight.
struct Entry {
    std::uint64_t key;
    std::uint16_t move;
    std::uint16_t weight;
    bool operator==(const Entry&) const = default;
};

// A ply given to the book: key, move, whether White played it, its points.
struct Ply {
    std::uint64_t key;
    std::uint16_t move;
    bool white;
    int points;
};

std::vector<Entry> entriesOf(const std::string& bytes) {
    std::vector<Entry> entries;
    auto byteAt = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t at = 0; at + 16 <= bytes.size(); at += 16) {
        Entry entry{0, 0, 0};
        for (int i = 0; i < 8; ++i) entry.key = entry.key << 8 | byteAt(at + i);
        entry.move = static_cast<std::uint16_t>(byteAt(at + 8) << 8 | byteAt(at + 9));
        entry.weight = static_cast<std::uint16_t>(byteAt(at + 10) << 8 | byteAt(at + 11));
        EXPECT_EQ(bytes.substr(at + 12, 4), std::string(4, '\0')) << "learn";
        entries.push_back(entry);
    }
    EXPECT_EQ(bytes.size() % 16, 0u);
    return entries;
}

// The bytes of a book of these plies, made with the memory given.
std::string bookBytes(const std::vector<Ply>& plies, const BookRules& rules,
                      std::size_t memoryBytes, const ScratchDir& dir, std::size_t* runs = nullptr) {
    PolyglotBook book(rules, memoryBytes, dir.path().string());
    for (const Ply& ply : plies) book.add(ply.key, ply.move, ply.white, ply.points);
    std::FILE* out = std::tmpfile();
    EXPECT_TRUE(book.write(::fileno(out)));
    if (runs != nullptr) *runs = book.runCount();
    std::string bytes;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) bytes += static_cast<char>(c);
    std::fclose(out);
    return bytes;
}

constexpr std::size_t Plenty = 64 << 20;

BookRules anyGame() {
    BookRules rules;
    rules.minGame = 1;
    return rules;
}

}  // namespace

// Keys ascending; within a key by weight, highest first, and moves of one weight in the order
// they were first played; a move without a point is left out.
TEST(PolyglotBook, EntriesInKeyOrderThenWeightThenFirstPlayed) {
    ScratchDir dir;
    const std::vector<Ply> plies = {
        {9, 0x31c, true, 1}, {2, 0x10, false, 2}, {9, 0x2db, true, 1}, {9, 0x29a, true, 2},
        {9, 0x195, true, 0}, {2, 0x20, false, 2}, {9, 0x31c, true, 1}, {2, 0x10, false, 0},
    };
    const std::vector<Entry> expected = {
        {2, 0x10, 2}, {2, 0x20, 2}, {9, 0x31c, 2}, {9, 0x29a, 2}, {9, 0x2db, 1},
    };
    EXPECT_EQ(entriesOf(bookBytes(plies, anyGame(), Plenty, dir)), expected);
}

// A move whose count reaches 16384 halves the counts and points of every move of its position,
// rounded up: the way polyglot's make-book keeps its counts in range.
TEST(PolyglotBook, ACountThatReachesItsLimitHalvesThePosition) {
    ScratchDir dir;
    std::vector<Ply> plies = {{5, 1, true, 2}, {5, 1, true, 2}, {5, 1, true, 2}, {5, 2, true, 1}};
    for (int i = 0; i < 16385; ++i) plies.push_back({5, 3, true, 1});
    for (int i = 0; i < 3; ++i) plies.push_back({7, 3, false, 2});
    // Move 1: 3 games, 6 points, halved to 2 and 3; move 2: 1 and 1, halved to 1 and 1; move 3:
    // 16384 draws halved to 8192, then one more.
    const std::vector<Entry> all = {{5, 3, 8193}, {5, 1, 3}, {5, 2, 1}, {7, 3, 6}};
    EXPECT_EQ(entriesOf(bookBytes(plies, anyGame(), Plenty, dir)), all);
    BookRules twoGames;
    twoGames.minGame = 2;
    const std::vector<Entry> twice = {{5, 3, 8193}, {5, 1, 3}, {7, 3, 6}};
    EXPECT_EQ(entriesOf(bookBytes(plies, twoGames, Plenty, dir)), twice);
}

// The rules as polyglot's options of the same names apply them.
TEST(PolyglotBook, TheRulesChooseAndWeighTheMoves) {
    ScratchDir dir;
    // Key 1 (White to move): move 1 scored 1 of 6 points in 3 games (16.7%), move 2 5 of 6
    // (83.3%), move 3 4 of 6 (66.7%); key 2 (Black to move): move 4, 2 of 2.
    std::vector<Ply> plies;
    for (int points : {0, 0, 1}) plies.push_back({1, 1, true, points});
    for (int points : {2, 2, 1}) plies.push_back({1, 2, true, points});
    for (int points : {2, 0, 2}) plies.push_back({1, 3, true, points});
    plies.push_back({2, 4, false, 2});
    struct Case {
        const char* what;
        BookRules rules;
        std::vector<Entry> entries;
    };
    const Case cases[] = {
        {"by default, three games", BookRules{}, {{1, 2, 5}, {1, 3, 4}, {1, 1, 1}}},
        {"one game", {1, 0, BookSide::Both, false}, {{1, 2, 5}, {1, 3, 4}, {1, 1, 1}, {2, 4, 2}}},
        {"16 percent",
         {1, 16, BookSide::Both, false},
         {{1, 2, 5}, {1, 3, 4}, {1, 1, 1}, {2, 4, 2}}},
        {"17 percent", {1, 17, BookSide::Both, false}, {{1, 2, 5}, {1, 3, 4}, {2, 4, 2}}},
        {"67 percent", {1, 67, BookSide::Both, false}, {{1, 2, 5}, {2, 4, 2}}},
        {"White", {1, 0, BookSide::White, false}, {{1, 2, 5}, {1, 3, 4}, {1, 1, 1}}},
        {"Black", {1, 0, BookSide::Black, false}, {{2, 4, 2}}},
        {"uniform", {1, 0, BookSide::Both, true}, {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {2, 4, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entriesOf(bookBytes(plies, c.rules, Plenty, dir)), c.entries) << c.what;
    }
}

// However many runs the gathered plies take (more than are held at once, which merges them), the
// book is the one made in memory, and the runs' files leave nothing in their directory.
TEST(PolyglotBook, ABookOfManyRunsIsTheBookMadeInMemory) {
    ScratchDir dir;
    std::mt19937_64 random(7);
    std::vector<Ply> plies;
    for (int i = 0; i < 40000; ++i) {
        // Few keys and moves, so that one key's plies spread over many runs; some keys common
        // enough to be halved.
        const std::uint64_t key = random() % 3 == 0 ? random() % 4 : (random() % 500) << 50;
        plies.push_back({key, static_cast<std::uint16_t>(random() % 5), (key & 1) == 0,
                         static_cast<int>(random() % 3)});
    }
    for (int i = 0; i < 20000; ++i) plies.push_back({3, 1, false, 1});
    std::size_t runs = 0;
    const std::string inMemory = bookBytes(plies, anyGame(), Plenty, dir, &runs);
    EXPECT_EQ(runs, 0u);
    const std::string spilled = bookBytes(plies, anyGame(), 1, dir, &runs);
    EXPECT_GT(runs, 64u);
    EXPECT_EQ(spilled, inMemory);
    EXPECT_FALSE(inMemory.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A directory where no run can be made fails the book, with the reason.
TEST(PolyglotBook, ARunThatCannotBeMadeFailsTheBook) {
    PolyglotBook book(anyGame(), 1, "/nonexistent-directory");
    for (int i = 0; i < 1000; ++i) book.add(static_cast<std::uint64_t>(i), 1, true, 2);
    std::FILE* out = std::tmpfile();
    errno = 0;
    EXPECT_FALSE(book.write(::fileno(out)));
    EXPECT_EQ(errno, ENOENT);
    std::fclose(out);
}
