#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

class ChunkQueue;

// Chunk: one piece of the input held in memory for the parallel reading: its place in the input
// and its bytes, which nobody changes once it is published: a copy in the chunk's own buffer, or
// the input's own bytes where they stay (a mapped file).
struct Chunk {
    std::uint64_t index = 0;   // its place in the input's sequence of chunks, from 0
    std::uint64_t offset = 0;  // of its first byte in the input
    std::size_t size = 0;      // bytes held, at least 1 once published
    const unsigned char* bytes = nullptr;

    std::uint64_t end() const { return offset + size; }
};

// ChunkView: the bytes a chunk showed in the place of its buffer (see ChunkQueue::publishView).
struct ChunkView {
    const unsigned char* bytes;
    std::size_t size;
};

// ChunkSlot: one of a queue's chunks, its own buffer and how many hold it.
struct ChunkSlot {
    Chunk chunk;
    unsigned char* buffer = nullptr;
    ChunkQueue* queue = nullptr;
    std::atomic<int> holders{0};
};

// ChunkRef: a hold on a chunk of a ChunkQueue, whose bytes stay as they are while it lasts. A copy
// is a hold of its own; the chunk goes back to the queue's free buffers when its last hold lets
// go. A null ChunkRef holds nothing.
class ChunkRef {
  public:
    ChunkRef() = default;
    ChunkRef(const ChunkRef& other) noexcept;
    ChunkRef(ChunkRef&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)) {}
    ChunkRef& operator=(ChunkRef other) noexcept {
        std::swap(slot_, other.slot_);
        return *this;
    }
    ~ChunkRef() { reset(); }

    explicit operator bool() const { return slot_ != nullptr; }
    const Chunk& operator*() const { return slot_->chunk; }
    const Chunk* operator->() const { return &slot_->chunk; }
    // The chunk's own buffer, the filler's to write until the chunk is published.
    unsigned char* buffer() const { return slot_->buffer; }

    // Lets go of the chunk.
    void reset() noexcept;

  private:
    friend class ChunkQueue;
    // Takes over a hold already counted.
    explicit ChunkRef(ChunkSlot* slot) : slot_(slot) {}

    ChunkSlot* slot_ = nullptr;
};
