#include "engine/memory/block_pool.h"

#include <memory>
#include <new>

#include "engine/memory/failure_report.h"

namespace {

// The link word lives at the block's start; the caller sees the bytes after it.
void*& linkOf(std::byte* block) { return *reinterpret_cast<void**>(block); }

}  // namespace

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
        PoolChunk* next = list->next;
        ::operator delete(list->memory);
        delete list;
        list = next;
    }
}

void* BlockPool::allocateSlowly(std::size_t size) {
    if (size > MaxPoolRequest)
        reportAssertionFailure("size <= MaxPoolRequest", "block_pool.cpp", __LINE__);

    std::lock_guard<std::mutex> guard(lock);
    if (freeBlocks != nullptr) {
        std::byte* block = static_cast<std::byte*>(freeBlocks);
        freeBlocks = linkOf(block);
        return block + PoolLinkSize;
    }

    const std::size_t blockSize = poolBlockSize(size);
    const bool fits =
        carvePoint != nullptr &&
        blockSize < PoolChunkSize - static_cast<std::size_t>(carvePoint - usedChunks->memory);
    if (!fits) {
        PoolChunk* chunk = spareChunks;
        if (chunk != nullptr) {
            spareChunks = chunk->next;
        } else {
            // If the area cannot be had, the descriptor goes back and the lists stay as they were.
            std::unique_ptr<PoolChunk> fresh(new PoolChunk{nullptr, nullptr});
            fresh->memory = static_cast<std::byte*>(::operator new(PoolChunkSize));
            chunk = fresh.release();
        }
        chunk->next = usedChunks;
        usedChunks = chunk;
        carvePoint = chunk->memory;
    }

    std::byte* block = carvePoint;
    carvePoint += blockSize;
    linkOf(block) = nullptr;
    return block + PoolLinkSize;
}

void BlockPool::free(void* userPointer) {
    std::lock_guard<std::mutex> guard(lock);
    pushFree(userPointer);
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
