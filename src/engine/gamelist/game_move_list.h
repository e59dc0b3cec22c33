#pragma once

#include <cstdint>
#include <vector>

#include "chess/board.h"
#include "chess/hash_code.h"
#include "chess/move.h"
#include "engine/memory/block_pool.h"

// One recorded move with the key of the position it was played in.
struct MoveRecord {
    Move move;
    HashCode hashBefore;
};

static_assert(sizeof(MoveRecord) == 16);
static_assert(FitsPoolBlock<MoveRecord>);

// Positions are counted by the low bits of their key: 128 counters.
constexpr int PositionCountSize = 128;

// The record array grows by this many slots at a time.
constexpr int RecordGrowBy = 50;

// Blocks the list takes from its pool at a time (the pool's lock is taken once for them).
constexpr int RecordBlockBatch = 32;

// One game's moves in the order they were made, each with the key before it. The records
// live in moveRecordPool (or the pool the list was given) and go back to it when the list is
// destroyed. The list takes its blocks a batch at a time and gives back what it did not use, so
// that the pool sees the same blocks come and go as with one allocation per record.
class GameMoveList {
  public:
    GameMoveList() = default;
    // A list whose records live in `pool`, which must outlive it: a thread of its own keeps its
    // records apart from other threads' in memory and under a lock nobody else takes.
    explicit GameMoveList(BlockPool& recordPool) : pool(&recordPool) {}
    virtual ~GameMoveList();

    GameMoveList(const GameMoveList&) = delete;
    GameMoveList& operator=(const GameMoveList&) = delete;

    // Gives every record back to the pool, in order, as destruction does, and leaves the list
    // as a new one; the record array keeps its room for the next game.
    void clear();

    // Records move as made from board's current position; the caller makes the move afterwards.
    void append(const Board& board, const Move& move) { append(board.hashCode, move); }
    // The same, for a caller that has kept the key of the position the move was made from.
    void append(const HashCode& keyBefore, const Move& move);
    int moveCount() const { return static_cast<int>(records.size()); }
    // index must be below moveCount(); 0 is the game's first move.
    const MoveRecord& moveAt(int index) const { return *records[static_cast<std::size_t>(index)]; }
    // Recorded positions whose key has these low 7 bits.
    int positionCount(int lowBits) const { return positionCounts[lowBits]; }

  private:
    // Gives the records and the blocks taken ahead back to the pool, leaving the pool as if
    // every record had been allocated on its own.
    void giveBack();

    BlockPool* pool = &moveRecordPool;
    int32_t positionCounts[PositionCountSize] = {};
    std::vector<MoveRecord*> records;
    // Blocks taken from the pool ahead of need: ahead[aheadNext .. aheadCount) are still unused.
    void* ahead[RecordBlockBatch];
    std::size_t aheadNext = 0;
    std::size_t aheadCount = 0;
};
