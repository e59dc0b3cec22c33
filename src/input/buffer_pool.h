#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

// BufferPool: buffers of one size, given back after use and handed out again, so that bytes read
// ahead over and over land in memory already in use rather than in fresh pages of the system
// (whose first touch costs a fault each). The buffers are carved from slabs that the system is
// asked to back with huge pages, which makes even their first touch cheap; they all go with the
// pool. Shared by threads.
class BufferPool {
  public:
    explicit BufferPool(std::size_t bufferSize) : bufferSize_(bufferSize) {}
    ~BufferPool();
    BufferPool(const BufferPool&) = delete;
    BufferPool& operator=(const BufferPool&) = delete;

    // A buffer of the pool's size, the pool's until it goes: one given back before when there
    // is one, else a new one; null when memory ran out.
    unsigned char* take();
    // Keeps the buffer for the next take(); null is ignored.
    void giveBack(unsigned char* buffer);
    // The buffers made so far, given back or not.
    std::size_t buffersMade() const;

  private:
    const std::size_t bufferSize_;
    mutable std::mutex mutex_;
    std::vector<unsigned char*> spare_;
    std::vector<void*> slabs_;
    std::size_t made_ = 0;
};
