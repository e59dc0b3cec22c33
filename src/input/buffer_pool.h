#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// BufferPool: buffers of one size, given back after use and handed out again, so that bytes read
// ahead over and over land in memory already in use rather than in fresh pages of the system
// (whose first touch costs a fault each). Shared by threads.
class BufferPool {
  public:
    using Buffer = std::unique_ptr<unsigned char[]>;

    explicit BufferPool(std::size_t bufferSize) : bufferSize_(bufferSize) {}
    BufferPool(const BufferPool&) = delete;
    BufferPool& operator=(const BufferPool&) = delete;

    std::size_t bufferSize() const { return bufferSize_; }
    // A buffer of bufferSize() bytes: one given back before when there is one, else a new one.
    Buffer take();
    // Keeps the buffer for the next take(); null is ignored.
    void giveBack(Buffer buffer);

  private:
    const std::size_t bufferSize_;
    std::mutex mutex_;
    std::vector<Buffer> spare_;
};
