#pragma once

#include <cstddef>
#include <mutex>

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

// Fixed-size block allocator for one record type: carves blocks from 4096-byte chunks,
// reuses returned blocks last-freed-first, and can forget all blocks at once. Every
// operation holds the pool's own lock.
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
        // The usual case inline: a block from the free list. Everything else, with the whole
        // algorithm under the lock again, out of line.
        if (size <= MaxPoolRequest) {
            std::lock_guard<std::mutex> guard(lock);
            if (freeBlocks != nullptr) {
                std::byte* block = static_cast<std::byte*>(freeBlocks);
                freeBlocks = *reinterpret_cast<void**>(block);
                return block + PoolLinkSize;
            }
        }
        return allocateSlowly(size);
    }
    // Up to `most` blocks for requests of `size` bytes under one taking of the lock, the blocks
    // that as many calls of allocate would return one after another: those on the free list,
    // head first, or, when the list is empty, the one block that allocate carves. Returns how
    // many it stored in `out` (at least one).
    std::size_t allocateSome(std::size_t size, void** out, std::size_t most) {
        if (size <= MaxPoolRequest && most > 0) {
            std::lock_guard<std::mutex> guard(lock);
            // The list's head is walked in a local and stored once: a store to `out` might
            // otherwise be taken to change freeBlocks, which would then be read back from memory
            // after every block, on the walk's critical path.
            void* head = freeBlocks;
            std::size_t taken = 0;
            while (taken < most && head != nullptr) {
                std::byte* block = static_cast<std::byte*>(head);
                head = *reinterpret_cast<void**>(block);
                out[taken++] = block + PoolLinkSize;
            }
            freeBlocks = head;
            if (taken > 0) return taken;
        }
        out[0] = allocateSlowly(size);
        return 1;
    }
    // Takes back a block that allocate of this pool returned and that is not free yet.
    void free(void* block);
    // The same as free for each block of `blocks` in order, under one taking of the lock.
    template <typename Blocks>
    void freeEach(const Blocks& blocks) {
        std::lock_guard<std::mutex> guard(lock);
        void* head = freeBlocks;
        for (void* block : blocks) head = linkBlock(block, head);
        freeBlocks = head;
    }
    // Gives back `count` blocks that allocateSome took and nobody used, last first, and then
    // each block of `used` in order, under one taking of the lock: the free list ends exactly as
    // if only the used blocks had been taken, one by one, and freed in order.
    template <typename Blocks>
    void freeEach(const Blocks& used, void* const* unused, std::size_t count) {
        std::lock_guard<std::mutex> guard(lock);
        // The head in a local, as in allocateSome: each link written would otherwise be taken to
        // change it.
        void* head = freeBlocks;
        while (count > 0) head = linkBlock(unused[--count], head);
        for (void* block : used) head = linkBlock(block, head);
        freeBlocks = head;
    }
    // Forgets every block at once; keeps the chunks for reuse unless releaseMemory is set.
    void freeAll(bool releaseMemory);

    // Chunks the pool holds (carved and spare): an observer for tests and diagnostics.
    std::size_t chunkCount() const;

  private:
    void* allocateSlowly(std::size_t size);
    void releaseChunks(PoolChunk* list);
    // Links a block in front of the list that starts at head, and returns the block's start,
    // the list's new head.
    static void* linkBlock(void* userPointer, void* head) {
        std::byte* block = static_cast<std::byte*>(userPointer) - PoolLinkSize;
        *reinterpret_cast<void**>(block) = head;
        return block;
    }
    // Puts a block at the head of the free list; the lock is held.
    void pushFree(void* userPointer) { freeBlocks = linkBlock(userPointer, freeBlocks); }

    PoolChunk* usedChunks = nullptr;   // head is the chunk being carved
    PoolChunk* spareChunks = nullptr;  // kept after freeAll(false), head reused first
    std::byte* carvePoint = nullptr;   // first uncarved byte of the current chunk
    void* freeBlocks = nullptr;        // returned blocks, chained through their link words
    mutable std::mutex lock;
};

// The program's pools, alive from before the program's own code runs until process exit.
extern BlockPool bookPool;
extern BlockPool ecoEntryPool;
extern BlockPool filterEntryPool;
extern BlockPool moveRecordPool;
