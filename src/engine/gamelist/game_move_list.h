#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "chess/board.h"
#include "chess/hash_code.h"
#include "chess/move.h"
#include "engine/memory/block_pool.h"
#include "engine/memory/record_runs.h"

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

// One game's moves in the order they were made, each with the key before it. The records
// live in moveRecordPool (or the pool the list was given) and go back to it when the list is
// destroyed or cleared. The list takes its blocks from the pool as runs of blocks side by side (a
// chunk's worth, so most games take one) and fills them in order; it gives the runs back whole,
// their unused blocks with them, so that the next game takes the same blocks again.
class GameMoveList {
  public:
    GameMoveList() = default;
    // A list whose records live in `pool`, which must outlive it: a thread of its own keeps its
    // records apart from other threads' in memory and under a lock nobody else takes.
    explicit GameMoveList(BlockPool& recordPool) : blocks(recordPool) {}
    virtual ~GameMoveList();

    GameMoveList(const GameMoveList&) = delete;
    GameMoveList& operator=(const GameMoveList&) = delete;

    // Gives every record back to the pool, as destruction does, and leaves the list as a new
    // one; the record array keeps its room for the next game.
    void clear();

    // Records move as made from board's current position; the caller makes the move afterwards.
    void append(const Board& board, const Move& move) { append(board.hashCode, move); }
    // The same, for a caller that has kept the key of the position the move was made from.
    void append(const HashCode& keyBefore, const Move& move) {
        if (blocks.next() == fillEnd) makeRoom();
        auto* record = new (blocks.next()) MoveRecord{move, keyBefore};
        blocks.advance();
        *nextSlot++ = record;
        ++positionCounts[keyBefore.lo() & (PositionCountSize - 1)];
    }
    int moveCount() const { return static_cast<int>(nextSlot - records.get()); }
    // index must be below moveCount(); 0 is the game's first move.
    const MoveRecord& moveAt(int index) const { return *records[static_cast<std::size_t>(index)]; }
    // Recorded positions whose key has these low 7 bits.
    int positionCount(int lowBits) const { return positionCounts[lowBits]; }

  private:
    // Takes a run when the newest is used up and grows the record array when it is full, and
    // sets fillEnd for both.
    void makeRoom();
    // RecordGrowBy more slots in the record array.
    void growRecords();

    int32_t positionCounts[PositionCountSize] = {};
    std::unique_ptr<MoveRecord*[]> records;
    MoveRecord** nextSlot = nullptr;  // the slot of the next record
    MoveRecord** slotsEnd = nullptr;
    // The records' blocks, in the order of the moves.
    RecordRuns<MoveRecord> blocks{moveRecordPool};
    // Where the next block can no longer take a record, for want of a block in the run or of a
    // slot in the array: one test per move covers both.
    std::byte* fillEnd = nullptr;
};
