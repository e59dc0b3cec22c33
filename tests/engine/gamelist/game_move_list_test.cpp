/*
 * Checks that GameMoveList keeps the moves of a game in order, each with the key of the board it
 * was played on, and that its records live in blocks of moveRecordPool. The tests append moves on
 * made-up boards and read them back through moveAt, moveCount and positionCount. Others compare
 * record addresses and the pool's chunk count to see whether memory is reused. The pool is shared
 * by the whole program, so a test that counts chunks first empties it with freeAll(true). That
 * call must come while no list holds records, which is why the lists are declared after it.
 */
#include "engine/gamelist/game_move_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

class GameMoveListTest : public testing::Test {
  protected:
    // The list reads nothing of the board but its key, so a key is all a test position needs.
    static Board positionWithKey(uint64_t key) {
        Board board;
        board.hashCode = HashCode::fromValue(key);
        return board;
    }
};

constexpr Move E2E4 = {E2, E4, InvalidPiece, Pawn, Empty, Normal, 0, 0};
constexpr Move G8F6 = {G8, F6, InvalidPiece, Knight, Empty, Normal, 0, 0};

TEST_F(GameMoveListTest, NewListIsEmpty) {
    GameMoveList list;
    EXPECT_EQ(list.moveCount(), 0);
    for (int i = 0; i < PositionCountSize; ++i) EXPECT_EQ(list.positionCount(i), 0) << i;
}

TEST_F(GameMoveListTest, RecordsKeepTheirOrderPastTheFirstGrowthStep) {
    GameMoveList list;
    // 51 moves go one past the length of 50. From and to run in opposite directions, so swapped
    // fields or shifted records would show: i = 10 gives 10 and 53.
    for (int i = 0; i < 51; ++i) {
        const Move move = {static_cast<Square>(i),
                           static_cast<Square>(63 - i),
                           InvalidPiece,
                           Pawn,
                           Pawn,
                           Normal,
                           0,
                           0};
        // Both halves of the key are filled, so a key cut to 32 bits would not compare equal. For
        // i = 50 the low half is 50 * 0x101 = 0x3232.
        list.append(positionWithKey(0x1234567800000000ull + static_cast<uint64_t>(i) * 0x101),
                    move);
    }
    // A fatal check, because moveAt below must not be asked for records that a shorter list does
    // not have.
    ASSERT_EQ(list.moveCount(), 51);
    for (int i = 0; i < 51; ++i) {
        const MoveRecord& record = list.moveAt(i);
        EXPECT_EQ(record.move.from, i);
        EXPECT_EQ(record.move.to, 63 - i);
        EXPECT_EQ(record.move.capturedPiece, 1);
        EXPECT_EQ(record.hashBefore.value(),
                  0x1234567800000000ull + static_cast<uint64_t>(i) * 0x101);
    }
}

TEST_F(GameMoveListTest, GamesOfEveryLengthKeepTheirRecordsAndGiveThemBack) {
    // Lengths at and around the array's growth steps and the pool's runs (a chunk's worth).
    const int lengths[] = {1, 49, 50, 51, 169, 170, 171, 341, 400};
    // Blocks left over from earlier tests would blur the chunk counts compared below.
    moveRecordPool.freeAll(true);
    GameMoveList list;
    std::size_t chunks = 0;
    for (int round = 0; round < 2; ++round) {
        for (const int length : lengths) {
            SCOPED_TRACE(length);
            for (int i = 0; i < length; ++i) {
                // The remainder keeps from on the board in long games: move 170 starts from square
                // 42.
                const Move move = {
                    static_cast<Square>(i % 64), A8, InvalidPiece, Pawn, Empty, Normal, 0, 0};
                list.append(positionWithKey(0xABCD000000000000ull + static_cast<uint64_t>(i)),
                            move);
            }
            ASSERT_EQ(list.moveCount(), length);
            // Equal contents would not reveal two indexes sharing one block, so the addresses are
            // collected and must all differ.
            std::set<const MoveRecord*> distinct;
            for (int i = 0; i < length; ++i) {
                const MoveRecord& record = list.moveAt(i);
                EXPECT_EQ(record.move.from, i % 64);
                EXPECT_EQ(record.hashBefore.value(),
                          0xABCD000000000000ull + static_cast<uint64_t>(i));
                distinct.insert(&record);
            }
            EXPECT_EQ(distinct.size(), static_cast<std::size_t>(length));
            int counted = 0;
            // Each append raises one counter by one, so the counters together give the length even
            // where keys share a counter, as those of moves 0 and 128 do.
            for (int i = 0; i < PositionCountSize; ++i) counted += list.positionCount(i);
            EXPECT_EQ(counted, length);
            // The same list serves the next length, so a record or counter that survived clear
            // would spoil the following pass.
            list.clear();
            EXPECT_EQ(list.moveCount(), 0);
            for (int i = 0; i < PositionCountSize; ++i) EXPECT_EQ(list.positionCount(i), 0) << i;
        }
        // The second round takes the blocks of the first again: the pool does not grow.
        if (round == 0) chunks = moveRecordPool.chunkCount();
        // In the first round this compares the count with itself. It has force in the second,
        // where each length is held against the count left by the 400-move game, the longest one.
        EXPECT_EQ(moveRecordPool.chunkCount(), chunks);
    }
}

TEST_F(GameMoveListTest, PositionsAreCountedByTheLowSevenBitsOfTheKey) {
    GameMoveList list;
    // 0x85 is binary 1000 0101; without bit 7 it leaves 5, the same counter as the next key, whose
    // high word is entirely different.
    list.append(positionWithKey(0x0000000500000085ull), E2E4);
    list.append(positionWithKey(0xFFFFFFFF00000005ull), G8F6);  // same low 7 bits
    list.append(positionWithKey(0x0000000000000006ull), E2E4);
    EXPECT_EQ(list.positionCount(5), 2);
    EXPECT_EQ(list.positionCount(6), 1);
    int total = 0;
    for (int i = 0; i < PositionCountSize; ++i) total += list.positionCount(i);
    EXPECT_EQ(total, 3);
}

TEST_F(GameMoveListTest, TheSameMoveTwiceIsTwoRecords) {
    GameMoveList list;
    const Board board = positionWithKey(42);
    list.append(board, E2E4);
    list.append(board, E2E4);
    ASSERT_EQ(list.moveCount(), 2);
    // Records are not merged by content: move and key are equal, yet each append has a block of
    // its own.
    EXPECT_NE(&list.moveAt(0), &list.moveAt(1));
    EXPECT_EQ(list.moveAt(0).move, list.moveAt(1).move);
    EXPECT_EQ(list.moveAt(0).hashBefore, list.moveAt(1).hashBefore);
}

TEST_F(GameMoveListTest, RecordsComeFromTheMovePoolAndGoBackToIt) {
    // No list is alive here, so the pool may start from nothing.
    moveRecordPool.freeAll(true);
    const Board board = positionWithKey(7);
    // Only addresses are kept. The records are gone once the inner scope ends, so these pointers
    // may be compared but not followed.
    std::vector<const MoveRecord*> first;
    {
        GameMoveList list;
        for (int i = 0; i < 100; ++i) list.append(board, E2E4);
        for (int i = 0; i < 100; ++i) first.push_back(&list.moveAt(i));
    }
    const std::size_t chunks = moveRecordPool.chunkCount();
    EXPECT_EQ(chunks, 1u);

    GameMoveList next;
    for (int i = 0; i < 100; ++i) next.append(board, G8F6);
    EXPECT_EQ(moveRecordPool.chunkCount(), chunks);
    // The new game's records are the old blocks, taken again.
    std::set<const MoveRecord*> reused;
    // Sets are compared because the pool may hand the blocks out in another order than before.
    for (int i = 0; i < 100; ++i) reused.insert(&next.moveAt(i));
    EXPECT_EQ(reused, std::set<const MoveRecord*>(first.begin(), first.end()));
}

TEST_F(GameMoveListTest, ClearingGivesTheRecordsBackAndLeavesAnEmptyList) {
    moveRecordPool.freeAll(true);
    const Board board = positionWithKey(5);
    GameMoveList list;
    std::vector<const MoveRecord*> first;
    for (int i = 0; i < 60; ++i) list.append(board, E2E4);
    for (int i = 0; i < 60; ++i) first.push_back(&list.moveAt(i));

    list.clear();
    EXPECT_EQ(list.moveCount(), 0);
    for (int i = 0; i < PositionCountSize; ++i) EXPECT_EQ(list.positionCount(i), 0) << i;

    // The next game takes the same blocks again, as after destroying the list.
    for (int i = 0; i < 60; ++i) list.append(board, G8F6);
    std::set<const MoveRecord*> reused;
    for (int i = 0; i < 60; ++i) {
        reused.insert(&list.moveAt(i));
        EXPECT_EQ(list.moveAt(i).move, G8F6);
    }
    EXPECT_EQ(reused, std::set<const MoveRecord*>(first.begin(), first.end()));
    // The key 5 selects counter 5. Had clear left the counters alone, the 60 appends of the first
    // game would still be in it and the result would be 120.
    EXPECT_EQ(list.positionCount(5), 60);
    EXPECT_EQ(moveRecordPool.chunkCount(), 1u);
}

TEST_F(GameMoveListTest, BlocksTakenAheadAndNotUsedGoBackToThePool) {
    // 100 blocks on the free list.
    moveRecordPool.freeAll(true);
    const Board board = positionWithKey(3);
    {
        GameMoveList warm;
        for (int i = 0; i < 100; ++i) warm.append(board, E2E4);
    }
    // Holds const void* so that the address of a const record can be looked up directly; giving a
    // block back therefore needs the const_cast below.
    std::set<const void*> free;
    for (int i = 0; i < 100; ++i) free.insert(moveRecordPool.allocate(sizeof(MoveRecord)));
    for (const void* block : free) moveRecordPool.free(const_cast<void*>(block));

    // A game of 10 moves takes more ahead than it uses; once cleared, every block is free again
    // and the pool has not grown.
    {
        GameMoveList list;
        for (int i = 0; i < 10; ++i) list.append(board, E2E4);
        // A record outside this set would mean that the list took new memory although free blocks
        // were at hand.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(free.count(&list.moveAt(i)), 1u) << i;
        list.clear();
    }
    std::set<const void*> again;
    for (int i = 0; i < 100; ++i) again.insert(moveRecordPool.allocate(sizeof(MoveRecord)));
    // If a block taken ahead were lost, the pool would have to supply another address in its place
    // and the sets would differ.
    EXPECT_EQ(again, free);
    EXPECT_EQ(moveRecordPool.chunkCount(), 1u);
    // The blocks in again are still held, and this releases them together with their chunk. None
    // of the stored addresses may be used after it.
    moveRecordPool.freeAll(true);
}

TEST_F(GameMoveListTest, AChunkHoldsOneHundredSeventyRecords) {
    // A 16-byte record takes a 24-byte block; 170 of them leave 16 bytes of a chunk unused.
    moveRecordPool.freeAll(true);
    GameMoveList list;
    const Board board = positionWithKey(1);
    for (int i = 0; i < 170; ++i) list.append(board, E2E4);
    EXPECT_EQ(moveRecordPool.chunkCount(), 1u);
    // 170 blocks of 24 bytes use 4080 bytes of the chunk; the 16 left cannot take another, so
    // record 171 opens a second chunk.
    list.append(board, E2E4);
    EXPECT_EQ(moveRecordPool.chunkCount(), 2u);
}

}  // namespace
