/*
 * Hands out blocks carved from chunks and takes them back as runs. A request is served from the
 * free list first, and only an empty list leads to carving, from the current chunk or a fresh one.
 * The head of usedChunks, carvePoint and freeBlocks describe one state, so they change together
 * under the lock; the private helpers expect it to be held already.
 */
#include "engine/memory/block_pool.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engine/memory/failure_report.h"

BlockPool::~BlockPool() {
    std::lock_guard<std::mutex> guard(lock);
    releaseChunks(spareChunks);
    releaseChunks(usedChunks);
    spareChunks = usedChunks = nullptr;
    carvePoint = nullptr;
    freeBlocks = nullptr;
}

void BlockPool::releaseChunks(PoolChunk* list) {
    while (list != nullptr) {
        // Read before the descriptor is deleted, as the link lies inside it.
        PoolChunk* next = list->next;
        ::operator delete(list->memory);
        delete list;
        list = next;
    }
}

void BlockPool::refuseRequest() {
    reportAssertionFailure("size <= MaxPoolRequest", "block_pool.cpp", __LINE__);
}

PoolRun BlockPool::allocateRun(std::size_t size, std::size_t most) {
    if (size > MaxPoolRequest) refuseRequest();
    // A count of zero would give an empty run whose pointer owns no block.
    if (most == 0) most = 1;

    std::lock_guard<std::mutex> guard(lock);
    const std::size_t blockSize = poolBlockSize(size);
    if (freeBlocks != nullptr) return takeFree(blockSize, most);
    return carve(blockSize, most);
}

PoolRun BlockPool::carve(std::size_t blockSize, std::size_t most) {
    // A block is carved only while it is strictly smaller than what is left of the chunk.
    std::size_t fitting = 0;
    if (carvePoint != nullptr) {
        const auto left = PoolChunkSize - static_cast<std::size_t>(carvePoint - usedChunks->memory);
        // For 24-byte blocks a new chunk yields 4095 / 24 = 170; the 16 bytes then left give 15 /
        // 24 = 0, so the next carve moves to another chunk.
        fitting = (left - 1) / blockSize;
    }
    if (fitting == 0) {
        PoolChunk* chunk = spareChunks;
        if (chunk != nullptr) {
            spareChunks = chunk->next;
        } else {
            // If the area cannot be had, the descriptor goes back and the lists stay as they were.
            std::unique_ptr<PoolChunk> fresh(new PoolChunk{nullptr, nullptr});
            fresh->memory = static_cast<std::byte*>(::operator new(PoolChunkSize));
            chunk = fresh.release();
        }
        // The chunk must become the head, because the room left is measured from
        // usedChunks->memory.
        chunk->next = usedChunks;
        usedChunks = chunk;
        carvePoint = chunk->memory;
        fitting = (PoolChunkSize - 1) / blockSize;
    }

    const std::size_t count = std::min(most, fitting);
    // Taken before carvePoint moves on; the caller's bytes start after the link word.
    const PoolRun run{carvePoint + PoolLinkSize, count};
    for (std::size_t i = 0; i < count; ++i) linkOf(carvePoint + i * blockSize) = nullptr;
    carvePoint += count * blockSize;
    return run;
}

void BlockPool::free(void* userPointer) {
    std::lock_guard<std::mutex> guard(lock);
    pushRun(static_cast<std::byte*>(userPointer), 1);
}

void BlockPool::freeRuns(std::span<const PoolRun> runs) {
    std::lock_guard<std::mutex> guard(lock);
    for (std::size_t i = runs.size(); i-- > 0;) pushRun(runs[i].first, runs[i].count);
}

void BlockPool::freeAll(bool releaseMemory) {
    std::lock_guard<std::mutex> guard(lock);
    if (releaseMemory) {
        releaseChunks(spareChunks);
        spareChunks = nullptr;
        releaseChunks(usedChunks);
    } else {
        // Pushing from the newest onwards leaves the chunk carved first at the head.
        PoolChunk* chunk = usedChunks;
        while (chunk != nullptr) {
            PoolChunk* next = chunk->next;
            chunk->next = spareChunks;
            spareChunks = chunk;
            chunk = next;
        }
    }
    // Both pointers below refer into the chunks just released or set aside, so keeping either
    // would hand out blocks from memory no longer in use.
    usedChunks = nullptr;
    carvePoint = nullptr;
    freeBlocks = nullptr;
}

std::size_t BlockPool::chunkCount() const {
    std::lock_guard<std::mutex> guard(lock);
    std::size_t count = 0;
    for (const PoolChunk* chunk = usedChunks; chunk != nullptr; chunk = chunk->next) ++count;
    for (const PoolChunk* chunk = spareChunks; chunk != nullptr; chunk = chunk->next) ++count;
    return count;
}
