/*
 * Checks the path from a row to a pooled entry, into a table, and back out by the 64-bit key of a
 * position. Keys are either made by hand or taken from a board after replaying moves, so a lookup
 * depends on the position reached and not on the text of the moves. Entries live in one global
 * pool, which ties the tests together: chunks left behind by one would show in another's chunk
 * count.
 */
#include "engine/eco/eco_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "chess/board.h"
#include "engine/eco/eco_line.h"

namespace {

// Replays from a new board and returns the key in the form find() takes. A bad move fails the test
// but still returns the key of wherever the replay stopped.
std::uint64_t keyAfter(const char* moves) {
    Board board;
    std::string badMove;
    EXPECT_TRUE(replayEcoMoves(board, moves, badMove)) << badMove;
    return board.hashCode.value();
}

TEST(EcoEntry, KeepsThreeCodeCharactersWithoutTerminator) {
    const EcoEntry full("B07x", "Pirc Defense", 42);
    EXPECT_EQ(full.code(), "B07");
    EXPECT_STREQ(full.name(), "Pirc Defense");
    EXPECT_EQ(full.key(), 42u);
    EXPECT_EQ(EcoEntry("A1", "", 1).code(), "A1");
    const EcoEntry bare(nullptr, nullptr, 7);
    EXPECT_EQ(bare.code(), "");
    EXPECT_EQ(bare.name(), nullptr);
}

TEST(EcoEntry, ComparesFullKeys) {
    const std::uint64_t low = 0x0000000100000005u, high = 0x0000000200000005u;
    // Null code and name on one side show that the key alone decides equality.
    EXPECT_TRUE(EcoEntry("A00", "", low).equals(EcoEntry(nullptr, nullptr, low)));
    EXPECT_FALSE(EcoEntry("A00", "", low).equals(EcoEntry(nullptr, nullptr, high)));
}

TEST(EcoEntry, NewAndDeleteUseTheEntryPool) {
    EcoEntry* first = new EcoEntry("C60", "Ruy Lopez", 1);
    EXPECT_GT(ecoEntryPool.chunkCount(), 0u);
    delete first;
    EcoEntry* second = new EcoEntry("C60", "Ruy Lopez", 2);
    EXPECT_EQ(static_cast<void*>(second), static_cast<void*>(first));  // the freed block again
    delete second;
    // Comes after both deletes, so no live entry is left in the pool when it is emptied.
    ecoEntryPool.freeAll(true);
}

TEST(EcoTable, StoresEveryRowWhoseKeyIsNewAndClassifiesRepeatsAsTheFirst) {
    std::map<std::uint64_t, const EcoRow*> first;
    // emplace ignores a key already present, so the map keeps the first row, the same rule the
    // table must follow.
    for (const EcoRow* row = EcoRows; row->code != nullptr; ++row)
        first.emplace(row->key.value(), row);

    const EcoTable table;
    EXPECT_EQ(table.entryCount(), first.size());
    for (const auto& [key, row] : first) {
        const EcoEntry* entry = table.find(key);
        ASSERT_NE(entry, nullptr) << row->code;
        EXPECT_EQ(entry->code(), row->code);
        // Compares pointers, not text: the entry must hand out the row's own string.
        EXPECT_EQ(entry->name(), row->name);
    }
}

TEST(EcoTable, RefusesARepeatedKeyKeepingTheFirstRow) {
    // Four rows but three distinct keys: B09 repeats B07's {5, 1} and is dropped, so the count is
    // 3.
    const EcoRow rows[] = {{"B07", HashCode{5, 1}, "Pirc Defense"},
                           {"B08", HashCode{6, 1}, ""},
                           {"B09", HashCode{5, 1}, "Pirc Defense, Austrian Attack"},
                           {"B10", HashCode{5, 2}, "Caro-Kann Defense"},
                           {nullptr, HashCode{}, nullptr}};
    const EcoTable table(rows);
    EXPECT_EQ(table.entryCount(), 3u);
    EXPECT_EQ(table.find(HashCode{5, 1}.value())->code(), "B07");
    // Same low word, other high word: the same bucket, a different position.
    EXPECT_EQ(table.find(HashCode{5, 2}.value())->code(), "B10");
    EXPECT_EQ(table.find(HashCode{6, 1}.value())->code(), "B08");
}

TEST(EcoTable, ClassifiesWellKnownOpenings) {
    const EcoTable table;
    const EcoEntry* ruy = table.find(keyAfter("e4 e5 Nf3 Nc6 Bb5"));
    ASSERT_NE(ruy, nullptr);
    EXPECT_EQ(ruy->code().substr(0, 2), "C6");
    EXPECT_NE(std::string(ruy->name()).find("Ruy Lopez"), std::string::npos);

    const EcoEntry* kid = table.find(keyAfter("d4 Nf6 c4 g6 Nc3 Bg7 e4 d6"));
    ASSERT_NE(kid, nullptr);
    EXPECT_GE(kid->code(), "E70");
    EXPECT_LE(kid->code(), "E99");
    EXPECT_NE(std::string(kid->name()).find("King's Indian"), std::string::npos);
}

TEST(EcoTable, PositionsInNoRowGiveNull) {
    const EcoTable table;
    EXPECT_EQ(table.find(keyAfter("a3 h6 h3 a6")), nullptr);
    EXPECT_EQ(table.find(keyAfter("")), nullptr);  // the initial position has no row
}

TEST(EcoTable, DestructionEmptiesThePoolAndAllowsANewTable) {
    {
        // The inner scope destroys the table before the pool is checked.
        const EcoTable table;
        EXPECT_GT(ecoEntryPool.chunkCount(), 0u);
    }
    EXPECT_EQ(ecoEntryPool.chunkCount(), 0u);
    const EcoTable again;
    // Equal to the full row count only while no two rows of EcoRows share a key.
    EXPECT_EQ(again.entryCount(), static_cast<std::uint32_t>(EcoRowCount));
    EXPECT_NE(again.find(keyAfter("e4 e5 Nf3")), nullptr);
}

}  // namespace
