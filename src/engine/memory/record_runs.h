#pragma once

#include <cstddef>
#include <vector>

#include "engine/memory/block_pool.h"

// Blocks for one owner's records of type T, taken from a pool a run at a time (a chunk's worth)
// and filled in order, and given back all at once: the pool's lock is taken once per run rather
// than once per record, and giving back costs a step per run, whatever the records.
template <typename T>
class RecordRuns {
  public:
    static_assert(FitsPoolBlock<T>);
    static constexpr std::size_t BlockSize = poolBlockSize(sizeof(T));
    static constexpr std::size_t RunBlocks = poolBlocksPerChunk(sizeof(T));

    // Runs of `pool`, which must outlive the owner.
    explicit RecordRuns(BlockPool& pool) : pool_(&pool) {}
    ~RecordRuns() { giveBack(); }
    RecordRuns(const RecordRuns&) = delete;
    RecordRuns& operator=(const RecordRuns&) = delete;

    // The block for the next record, and the end of the newest run: next() == runEnd() when it
    // is used up (or none was taken).
    std::byte* next() const { return next_; }
    std::byte* runEnd() const { return end_; }
    // The record went into next(): the one after goes into the block after it.
    void advance() { next_ += BlockSize; }
    // The block for the next record, from a new run when the newest is used up.
    std::byte* nextBlock() {
        if (next_ == end_) takeRun();
        return next_;
    }
    // A new run, whose first block takes the next record.
    void takeRun() {
        const PoolRun run = pool_->allocateRun(sizeof(T), RunBlocks);
        runs_.push_back(run);
        next_ = run.first;
        end_ = run.first + run.count * BlockSize;
    }
    bool holdsNone() const { return runs_.empty(); }
    // Every run back to the pool, with all its blocks, so the records in them are gone; the first
    // run is the one the pool hands out next.
    void giveBack() {
        if (runs_.empty()) return;
        pool_->freeRuns(runs_);
        runs_.clear();
        next_ = end_ = nullptr;
    }

  private:
    BlockPool* pool_;
    std::vector<PoolRun> runs_;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
};
