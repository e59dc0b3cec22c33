#include "engine/memory/block_pool.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Start of the chunk that a block returned by allocate was carved from, when it was the first.
const std::byte* chunkStartOf(const void* firstBlock) {
    return static_cast<const std::byte*>(firstBlock) - PoolLinkSize;
}

TEST(BlockPool, FirstAllocationStartsANewChunkJustPastTheLinkWord) {
    BlockPool pool;
    EXPECT_EQ(pool.chunkCount(), 0u);
    void* p = pool.allocate(16);
    EXPECT_EQ(pool.chunkCount(), 1u);
    // A chunk comes from the heap, so its start is aligned at least as the heap aligns.
    EXPECT_EQ(address(chunkStartOf(p)) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
    // The next block comes from the same chunk and does not overlap the first.
    void* q = pool.allocate(16);
    EXPECT_EQ(pool.chunkCount(), 1u);
    EXPECT_GE(address(q) > address(p) ? address(q) - address(p) : address(p) - address(q), 16u);
}

TEST(BlockPool, FreedBlocksAreTakenAgainBeforeNewOnesWhateverTheSize) {
    BlockPool pool;
    void* p = pool.allocate(16);
    void* q = pool.allocate(16);
    pool.free(p);
    EXPECT_EQ(pool.allocate(200), p);

    pool.free(p);
    pool.free(q);
    const std::set<void*> again = {pool.allocate(16), pool.allocate(16)};
    EXPECT_EQ(again, (std::set<void*>{p, q}));
    void* fresh = pool.allocate(16);  // nothing freed is left: carved anew
    EXPECT_NE(fresh, p);
    EXPECT_NE(fresh, q);
}

TEST(BlockPool, RunsAreCarvedSideBySideAndGoBackWhole) {
    BlockPool pool;
    constexpr std::size_t Stride = poolBlockSize(16);
    constexpr std::size_t PerChunk = poolBlocksPerChunk(16);
    const PoolRun a = pool.allocateRun(16, 10);
    EXPECT_EQ(a.count, 10u);
    EXPECT_EQ(pool.chunkCount(), 1u);
    // No more than the chunk holds, and then a new chunk.
    const PoolRun b = pool.allocateRun(16, 1000);
    EXPECT_EQ(b.count, PerChunk - 10);
    EXPECT_EQ(b.first, a.first + 10 * Stride);
    const PoolRun c = pool.allocateRun(16, 1000);
    EXPECT_EQ(c.count, PerChunk);
    EXPECT_EQ(pool.chunkCount(), 2u);
    for (const PoolRun& run : {a, b, c}) {
        for (std::size_t i = 0; i < run.count; ++i) std::memset(run.first + i * Stride, 0xCD, 16);
    }

    // Given back together, they are taken again whole, the first run first.
    pool.freeRuns(std::vector<PoolRun>{a, b});
    EXPECT_EQ(pool.allocateRun(16, 1000), a);
    EXPECT_EQ(pool.allocateRun(16, 1000), b);
    pool.freeRuns(std::vector<PoolRun>{});  // nothing to give back changes nothing
    const PoolRun fresh = pool.allocateRun(16, 1);
    EXPECT_EQ(fresh.count, 1u);
    EXPECT_EQ(pool.chunkCount(), 3u);
}

TEST(BlockPool, EveryBlockOfARunIsHandedOutOnceHoweverItIsTaken) {
    BlockPool pool;
    constexpr std::size_t Stride = poolBlockSize(16);
    const PoolRun whole = pool.allocateRun(16, 100);
    ASSERT_EQ(whole.count, 100u);
    pool.freeRuns(std::vector<PoolRun>{whole});

    // A run longer than asked for gives its last blocks; the rest stays free, for allocate too.
    const PoolRun tail = pool.allocateRun(16, 30);
    EXPECT_EQ(tail, (PoolRun{whole.first + 70 * Stride, 30}));
    std::set<std::byte*> taken;
    for (int i = 0; i < 70; ++i) taken.insert(static_cast<std::byte*>(pool.allocate(16)));
    std::set<std::byte*> rest;
    for (std::size_t i = 0; i < 70; ++i) rest.insert(whole.first + i * Stride);
    EXPECT_EQ(taken, rest);

    // Blocks of a run given back one by one are taken again like any others.
    for (std::size_t i = 0; i < tail.count; ++i) pool.free(tail.first + i * Stride);
    const PoolRun single = pool.allocateRun(16, 30);
    EXPECT_EQ(single.count, 1u);
    EXPECT_EQ(single.first, tail.first + 29 * Stride);
    EXPECT_EQ(pool.chunkCount(), 1u);
}

// How many blocks of one request size a chunk holds: a block is carved only while it is
// strictly smaller than the rest of the chunk.
struct ChunkCase {
    std::size_t request;
    std::size_t blockSize;
    std::size_t perChunk;
};

constexpr ChunkCase ChunkCases[] = {
    {1, 16, 255},     // 16 x 256 would fill the chunk exactly: the 256th goes to a new one
    {16, 24, 170},    // a move record: 16 bytes left over
    {24, 32, 127},    // exact fit again
    {100, 112, 36},   // 108 rounded up to the alignment
    {2040, 2048, 1},  // half a chunk: one per chunk
    {4088, 4096, 1},  // the largest request fills a fresh chunk
};

TEST(BlockPool, BlocksPerChunkFollowFromTheBlockSize) {
    for (const ChunkCase& c : ChunkCases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(poolBlockSize(c.request), c.blockSize);
        BlockPool pool;
        std::vector<std::byte*> blocks;
        for (std::size_t i = 0; i < c.perChunk; ++i)
            blocks.push_back(static_cast<std::byte*>(pool.allocate(c.request)));
        EXPECT_EQ(pool.chunkCount(), 1u);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i], blocks[0] + i * c.blockSize);
            EXPECT_EQ(address(blocks[i]) % PoolAlignment, 0u);
        }
        // Every caller's byte is writable without touching a neighbour's link word.
        for (std::byte* block : blocks) std::memset(block, 0xAB, c.request);

        const std::byte* start = chunkStartOf(blocks[0]);
        const std::byte* next = static_cast<std::byte*>(pool.allocate(c.request));
        EXPECT_EQ(pool.chunkCount(), 2u);
        EXPECT_TRUE(next < start || next >= start + PoolChunkSize);
    }
}

TEST(BlockPool, FreeAllKeepingMemoryReusesTheChunkCarvedFirst) {
    BlockPool pool;
    constexpr std::size_t PerChunk = 170;
    std::vector<const std::byte*> starts;
    for (std::size_t i = 0; i < 3 * PerChunk; ++i) {
        void* p = pool.allocate(16);
        if (i % PerChunk == 0) starts.push_back(chunkStartOf(p));
    }
    void* stray = pool.allocate(16);  // first block of a fourth chunk
    pool.free(stray);
    ASSERT_EQ(pool.chunkCount(), 4u);

    pool.freeAll(false);
    EXPECT_EQ(pool.chunkCount(), 4u);
    // The free list is forgotten too: the first block is the start of the chunk carved first.
    const std::byte* first = static_cast<std::byte*>(pool.allocate(16));
    EXPECT_EQ(first, starts[0] + PoolLinkSize);
    for (std::size_t i = 1; i < 3 * PerChunk; ++i) {
        void* p = pool.allocate(16);
        if (i % PerChunk == 0) {
            EXPECT_EQ(chunkStartOf(p), starts[i / PerChunk]);
        }
    }
    EXPECT_EQ(chunkStartOf(pool.allocate(16)), chunkStartOf(stray));
    EXPECT_EQ(pool.chunkCount(), 4u);  // no heap memory taken while spares were left
    pool.allocate(16);
    EXPECT_EQ(pool.chunkCount(), 4u);
    for (std::size_t i = 1; i < PerChunk; ++i) pool.allocate(16);
    EXPECT_EQ(pool.chunkCount(), 5u);
}

TEST(BlockPool, FreeAllReleasingMemoryLeavesAnEmptyPool) {
    BlockPool pool;
    for (int i = 0; i < 500; ++i) pool.allocate(16);
    pool.freeAll(false);
    pool.allocate(16);
    pool.freeAll(true);  // releases the carved chunk and the spares
    EXPECT_EQ(pool.chunkCount(), 0u);
    pool.allocate(16);
    EXPECT_EQ(pool.chunkCount(), 1u);
}

TEST(BlockPool, SharedBetweenThreadsHandsOutEveryBlockOnce) {
    BlockPool pool;
    constexpr int Threads = 4;
    constexpr int Rounds = 20;
    constexpr int Blocks = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&pool, t] {
            std::vector<unsigned char*> held;
            for (int round = 0; round < Rounds; ++round) {
                for (int i = 0; i < Blocks; ++i) {
                    auto* p = static_cast<unsigned char*>(pool.allocate(16));
                    std::memset(p, t, 16);
                    held.push_back(p);
                }
                for (unsigned char* p : held) {
                    for (int i = 0; i < 16; ++i) ASSERT_EQ(p[i], t);
                    pool.free(p);
                }
                held.clear();
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    // All blocks are free again, so they are all handed out once more, each exactly once.
    std::set<void*> seen;
    for (int i = 0; i < Threads * Blocks; ++i) EXPECT_TRUE(seen.insert(pool.allocate(16)).second);
}

TEST(BlockPool, RunsSharedBetweenThreadsAreHandedOutOnce) {
    // Threads that take runs and threads that take single blocks, from one pool.
    BlockPool pool;
    constexpr int Threads = 4;
    constexpr int Rounds = 50;
    constexpr std::size_t Stride = poolBlockSize(16);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&pool, t] {
            std::vector<PoolRun> runs;
            std::vector<unsigned char*> blocks;
            for (int round = 0; round < Rounds; ++round) {
                for (int i = 0; i < 5; ++i) {
                    if (t % 2 == 0) {
                        runs.push_back(pool.allocateRun(16, static_cast<std::size_t>(7 + i * 13)));
                    } else {
                        runs.push_back(PoolRun{static_cast<std::byte*>(pool.allocate(16)), 1});
                    }
                }
                for (const PoolRun& run : runs) {
                    for (std::size_t i = 0; i < run.count; ++i)
                        blocks.push_back(reinterpret_cast<unsigned char*>(run.first + i * Stride));
                }
                for (unsigned char* p : blocks) std::memset(p, t, 16);
                for (unsigned char* p : blocks) {
                    for (int i = 0; i < 16; ++i) ASSERT_EQ(p[i], t);
                }
                if (t % 2 == 0) {
                    pool.freeRuns(runs);
                } else {
                    for (const PoolRun& run : runs) pool.free(run.first);
                }
                runs.clear();
                blocks.clear();
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
}

TEST(BlockPoolDeathTest, RequestLargerThanAChunkIsABrokenInvariant) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BlockPool pool;
    EXPECT_NE(pool.allocate(MaxPoolRequest), nullptr);
    EXPECT_EXIT(pool.allocate(MaxPoolRequest + 1), testing::KilledBySignal(SIGABRT),
                "Bug!: Assertion failed: size <= MaxPoolRequest at block_pool.cpp line [0-9]+");
}

// A static object of another file that holds a pool block from its dynamic initialisation
// until its destruction at exit: the pool must be there at both ends (the sanitizer build
// catches a block handed back to a pool that is already gone).
struct StaticHolder {
    StaticHolder() : block(bookPool.allocate(16)) {}
    ~StaticHolder() { bookPool.free(block); }
    void* block;
};
StaticHolder staticHolder;

TEST(BlockPool, ProgramPoolsOutliveEveryOtherStaticObject) {
    EXPECT_NE(staticHolder.block, nullptr);
}

TEST(BlockPool, ProgramPoolsExistBeforeAnyCodeRuns) {
    // Constant initialisation: usable from any static initialiser, in any order.
    static_assert(FitsPoolBlock<std::uint64_t[2]>);
    static_assert(!FitsPoolBlock<std::byte[MaxPoolRequest + 1]>);
    for (BlockPool* pool : {&bookPool, &ecoEntryPool, &moveRecordPool}) {
        void* p = pool->allocate(16);
        pool->free(p);
        EXPECT_EQ(pool->allocate(16), p);
        pool->free(p);
    }
}

}  // namespace
