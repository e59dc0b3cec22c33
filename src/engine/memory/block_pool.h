#pragma once

#include <cstddef>
#include <mutex>
#include <span>

// Bytes in one chunk that a pool carves its blocks from.
constexpr std::size_t PoolChunkSize = 4096;

// Every block starts with a pointer-sized link word; the caller's bytes follow it.
constexpr std::size_t PoolLinkSize = sizeof(void*);

// Blocks and the caller's bytes are aligned to this (enough for pointers and 64-bit keys).
constexpr std::size_t PoolAlignment = 8;

// The largest request a pool accepts: a chunk less the link word.
constexpr std::size_t MaxPoolRequest = PoolChunkSize - PoolLinkSize;

// Block size for a request: link word plus the request, rounded up to the alignment.
constexpr std::size_t poolBlockSize(std::size_t request) {
    return (request + PoolLinkSize + PoolAlignment - 1) / PoolAlignment * PoolAlignment;
}

// Blocks of one size carved from a chunk. A block is carved only while it is strictly
// smaller than what is left, so a block that would exactly fill the rest goes to a new chunk.
constexpr std::size_t poolBlocksPerChunk(std::size_t request) {
    return (PoolChunkSize - 1) / poolBlockSize(request);
}

// True when a record of type T can live in a pool block; record types check it at compile time.
template <typename T>
constexpr bool FitsPoolBlock = sizeof(T) <= MaxPoolRequest && alignof(T) <= PoolAlignment;

static_assert(PoolLinkSize <= PoolAlignment && PoolAlignment % alignof(void*) == 0);
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= PoolAlignment);

// Descriptor of one chunk: its memory and the next descriptor in the list that holds it.
struct PoolChunk {
    std::byte* memory;
    PoolChunk* next;
};

// Blocks side by side in one chunk: `count` of them, the caller's bytes of the first at `first`
// and each next one poolBlockSize(request) bytes further on.
struct PoolRun {
    std::byte* first = nullptr;
    std::size_t count = 0;

    bool operator==(const PoolRun&) const = default;
};

// Fixed-size block allocator for one record type (every request to a pool is for the same size):
// carves blocks from 4096-byte chunks, reuses returned blocks last-freed-first, and can forget
// all blocks at once. Every operation holds the pool's own lock.
//
// The free list links runs of blocks rather than single blocks: a run's first block holds the
// link to the next run in its link word and the run's length in the word after it (a block freed
// alone is a run of one). A caller that takes and gives back whole runs then costs the pool one
// step per run, where a list of single blocks would be a chain of dependent loads per block.
class BlockPool {
  public:
    constexpr BlockPool() noexcept = default;
    // Releases whatever chunks are left, as freeAll(true) would: pools live to the very end
    // of the process, and some are never emptied by their users.
    virtual ~BlockPool();

    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // At least `size` writable bytes, aligned to PoolAlignment; never null. `size` must not
    // exceed MaxPoolRequest (a larger request is reported as a broken invariant).
    void* allocate(std::size_t size) {
        if (size > MaxPoolRequest) [[unlikely]]
            refuseRequest();
        // A block from the free list inline; carving, out of line, under the same taking of the
        // lock.
        std::lock_guard<std::mutex> guard(lock);
        if (freeBlocks != nullptr) return takeFree(poolBlockSize(size), 1).first;
        return carve(poolBlockSize(size), 1).first;
    }
    // Between 1 and `most` (at least 1) blocks side by side for requests of `size` bytes, under
    // one taking of the lock: the newest run on the free list, or its last `most` blocks when it
    // is longer; when the list is empty, as many as the current chunk still holds, up to `most`
    // (a new chunk when it holds none). Each block may be freed on its own, or the run at once.
    PoolRun allocateRun(std::size_t size, std::size_t most);
    // Takes back a block that allocate of this pool returned and that is not free yet.
    void free(void* block);
    // Takes back runs of blocks, none of them free yet, under one taking of the lock, the last
    // run first: the first run is the next one taken again.
    void freeRuns(std::span<const PoolRun> runs);
    // Forgets every block at once; keeps the chunks for reuse unless releaseMemory is set.
    void freeAll(bool releaseMemory);

    // Chunks the pool holds (carved and spare): an observer for tests and diagnostics.
    std::size_t chunkCount() const;

  private:
    // A request larger than MaxPoolRequest, reported as a broken invariant.
    [[noreturn]] static void refuseRequest();
    // From the free list, which is not empty: its newest run, or the last `most` blocks of it.
    // The lock is held.
    PoolRun takeFree(std::size_t blockSize, std::size_t most) {
        std::byte* run = freeBlocks;
        std::size_t& length = runLength(run);
        if (length <= most) {
            freeBlocks = linkOf(run);
            return PoolRun{run + PoolLinkSize, length};
        }
        length -= most;
        return PoolRun{run + length * blockSize + PoolLinkSize, most};
    }
    // Up to `most` new blocks from the current chunk, or from a new one when it holds none; the
    // lock is held.
    PoolRun carve(std::size_t blockSize, std::size_t most);
    void releaseChunks(PoolChunk* list);
    // Puts `count` blocks from the one whose caller's bytes begin at userPointer on the free
    // list as its newest run; the lock is held.
    void pushRun(std::byte* userPointer, std::size_t count) {
        std::byte* run = userPointer - PoolLinkSize;
        linkOf(run) = freeBlocks;
        runLength(run) = count;
        freeBlocks = run;
    }
    static std::byte*& linkOf(std::byte* block) { return *reinterpret_cast<std::byte**>(block); }
    static std::size_t& runLength(std::byte* block) {
        return *reinterpret_cast<std::size_t*>(block + PoolLinkSize);
    }

    PoolChunk* usedChunks = nullptr;   // head is the chunk being carved
    PoolChunk* spareChunks = nullptr;  // kept after freeAll(false), head reused first
    std::byte* carvePoint = nullptr;   // first uncarved byte of the current chunk
    std::byte* freeBlocks = nullptr;   // returned runs, chained through their first link words
    mutable std::mutex lock;
};

// A free run's length lies in its first block's bytes after the link word: every block has room.
static_assert(poolBlockSize(1) >= PoolLinkSize + sizeof(std::size_t));

// The program's pools, alive from before the program's own code runs until process exit.
extern BlockPool bookPool;
extern BlockPool ecoEntryPool;
extern BlockPool moveRecordPool;
